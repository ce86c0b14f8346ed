#include "app/DownloadModelMode.h"

#include <cstdio>

#include "engine/ai/LocalModel.h"
#include "engine/ai/ModelDownloader.h"
#include "engine/ai/ModelStore.h"

namespace qf::headless {

std::string downloadProgressLine(const std::string& id, double fraction, int& last) {
    const int percent = int(fraction * 100);  // cut toward zero
    std::string line;
    if (percent / 10 != last / 10) line = id + " " + std::to_string(percent) + "%";
    last = percent;
    return line;
}

int runDownloadModel(const QStringList& arguments) {
    const QString id = arguments.value(0);
    const LocalModel* model = nullptr;
    for (const auto* list : {&LocalModel::catalog(), &LocalModel::legacy()})
        for (const LocalModel& m : *list)
            if (!model && m.id == id) model = &m;
    if (!model) {
        std::fputs("unknown model\n", stdout);
        return 2;
    }
    const std::string name = model->id.toStdString();
    int last = -1;
    ModelDownloader downloader([&](double fraction) {
        const std::string line = downloadProgressLine(name, fraction, last);
        if (line.empty()) return;
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    });
    try {
        downloader.install({model->weights, model->projector});
    } catch (const ModelError& e) {
        std::fputs(("FAILED: " + e.description().toStdString() + "\n").c_str(), stdout);
        return 1;
    } catch (const std::exception& e) {
        std::fputs(("FAILED: " + std::string(e.what()) + "\n").c_str(), stdout);
        return 1;
    }
    std::fputs(("installed " + name + " in " + ModelStore::folder().string() + "\n").c_str(), stdout);
    return 0;
}

}  // namespace qf::headless
