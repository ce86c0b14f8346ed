/*
 * Looks the id up, hands the model's weights and projector to a downloader and thins its progress
 * calls to at most one line per ten-per-cent band while progress rises. The percentage last seen
 * lives in runDownloadModel and is updated through a reference at each call.
 */
#include "app/DownloadModelMode.h"

#include <cstdio>

#include "app/HeadlessModes.h"
#include "core/PathText.h"
#include "engine/ai/LocalModel.h"
#include "engine/ai/ModelDownloader.h"
#include "engine/ai/ModelStore.h"

namespace qf::headless {

std::string downloadProgressLine(const std::string& id, double fraction, int& last) {
    const int percent = int(fraction * 100);  // cut toward zero
    std::string line;
    // Prints when the tens change. From last = -1, 5% prints nothing because -1 / 10 and 5 / 10
    // are both 0; 12% then prints, 18% does not and 31% does.
    if (percent / 10 != last / 10) line = id + " " + std::to_string(percent) + "%";
    last = percent;
    return line;
}

int runDownloadModel(const QStringList& arguments) {
    const QString id = arguments.value(0);
    const LocalModel* model = nullptr;
    // The catalogue is searched before the legacy list, and the first match stays.
    for (const auto* list : {&LocalModel::catalog(), &LocalModel::legacy()})
        for (const LocalModel& m : *list)
            if (!model && m.id == id) model = &m;
    if (!model) {
        printLine(QStringLiteral("unknown model"));
        return 2;
    }
    const std::string name = model->id.toStdString();
    int last = -1;
    ModelDownloader downloader([&](double fraction) {
        const std::string line = downloadProgressLine(name, fraction, last);
        if (line.empty()) return;
        printLine(QString::fromStdString(line));
    });
    try {
        downloader.install({model->weights, model->projector});
    } catch (const ModelError& e) {
        printLine(QStringLiteral("FAILED: ") + terminalText(e.description()));
        return 1;
    } catch (const std::exception& e) {
        printLine(QStringLiteral("FAILED: ") + terminalText(QString::fromUtf8(e.what())));
        return 1;
    }
    printLine(QStringLiteral("installed ") + model->id + QStringLiteral(" in ") +
              terminalText(pathText(ModelStore::folder())));
    return 0;
}

}  // namespace qf::headless
