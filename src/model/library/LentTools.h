#pragma once
// What a library worker borrows from the tab: the editor's edit book,
// pipeline and context, held through the lifeline the library's destructor
// waits on, and the flag set when the tab closes, which the worker polls
// beside its own stop flag so a closing tab never waits long.
#include <memory>

#include "core/CancelFlag.h"
#include "imaging/Context.h"

namespace qf {

class EditBook;
class Pipeline;

struct LentTools {
    std::shared_ptr<EditBook> book;
    std::shared_ptr<Pipeline> pipeline;
    std::shared_ptr<const imaging::Context> context;
    CancelFlagPtr closing;

    bool valid() const { return book && pipeline && context && closing; }
};

}  // namespace qf
