#pragma once
// What went wrong in an exchange of the HTTP client, as a short Vietnamese
// clause to put inside a caller's sentence ("máy chủ chuyển hướng quá nhiều
// lần"), so that no English text of the transport library reaches people.
#include <QString>

#include "platform/http/HttpClient.h"

namespace qf::http {

QString failureText(Failure failure);

}  // namespace qf::http
