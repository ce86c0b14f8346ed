#pragma once
// A model hub on 127.0.0.1 for the download tests of every model view: it
// serves the files it is given (stand-in ONNX graphs of tests/data/onnx, or
// any bytes), and a catalogue in a temporary folder pins their sizes and
// digests (or a wrong digest, on request). QUILLFRAME_MODEL_HUB points the
// program at the hub and the "models.catalog" setting at the catalogue; both
// are undone, and the models folder emptied, when the hub goes.
//
// A hub told to stall sends the first bytes of every body and then holds the
// connection until the hub is destroyed (a download that stays running until
// it is cancelled).
#include <QString>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/Settings.h"
#include "core/Sha256.h"
#include "engine/ai/ModelStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestData.h"

namespace qftest {

class FakeModelHub {
public:
    FakeModelHub() { clearModels(); }
    ~FakeModelHub() {
        qf::Settings::shared().remove("models.catalog");
        unsetenv("QUILLFRAME_MODEL_HUB");
        clearModels();
    }
    FakeModelHub(const FakeModelHub&) = delete;
    FakeModelHub& operator=(const FakeModelHub&) = delete;

    // A file with these bytes under its local name, in a catalogue group
    // ("inpainter", "segmenter"; null for none, as the language models).
    FakeModelHub& add(const char* group, const std::string& name, const std::string& bytes, bool wrongDigest = false) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            files_["/files/" + name] = bytes;
        }
        entries_.push_back({{"name", name},
                            {"path", "files/" + name},
                            {"size", bytes.size()},
                            {"sha256", qf::sha256Hex(wrongDigest ? bytes + "?" : bytes)}});
        if (group) groups_[group].push_back(name);
        publish();
        return *this;
    }
    // The same with a stand-in file of tests/data/onnx.
    FakeModelHub& addStandIn(const char* group, const std::string& name, const std::string& standIn,
                             bool wrongDigest = false) {
        return add(group, name, qf::readFile(dataFile("onnx/" + standIn)), wrongDigest);
    }
    // The inpainter's and the segmenter's stand-ins, as their rows download them.
    FakeModelHub& addInpainter(bool wrongDigest = false) {
        return addStandIn("inpainter", "LaMa/lama_fp32.onnx", "inpaint.onnx", wrongDigest);
    }
    FakeModelHub& addSegmenter() {
        addStandIn("segmenter", "SAM/sam2.1_small_image_encoder.onnx", "seg_encoder.onnx");
        addStandIn("segmenter", "SAM/sam2.1_small_prompt_encoder.onnx", "seg_prompt.onnx");
        return addStandIn("segmenter", "SAM/sam2.1_small_mask_decoder.onnx", "seg_decoder.onnx");
    }

    // Every body from now on stops after `bytes` and holds until the hub goes.
    void stallAfter(std::optional<std::size_t> bytes) { stall_ = bytes ? static_cast<long long>(*bytes) : -1; }
    // Requests for the file so far.
    int hits(const std::string& name) const {
        const std::lock_guard<std::mutex> hold(lock_);
        auto it = hits_.find("/files/" + name);
        return it == hits_.end() ? 0 : it->second;
    }
    std::string url(const std::string& path = "/") const { return server_.url(path); }

private:
    static void clearModels() {
        std::error_code ec;
        std::filesystem::remove_all(qf::ModelStore::folder(), ec);
    }
    // A new catalogue file each time, so the program reads it again.
    void publish() {
        qf::json::Json table{{"files", entries_}};
        for (const auto& [group, names] : groups_) table[group] = names;
        const auto path = folder_ / ("catalogue-" + std::to_string(++version_) + ".json");
        qf::writeFileAtomically(path, table.dump());
        setenv("QUILLFRAME_MODEL_HUB", server_.url("/").c_str(), 1);
        qf::Settings::shared().setString("models.catalog", QString::fromStdString(path.string()));
    }
    HttpReply reply(const HttpSeen& seen) {
        const std::lock_guard<std::mutex> hold(lock_);
        ++hits_[seen.target];
        auto it = files_.find(seen.target);
        if (it == files_.end()) return HttpReply::text("no such file").withStatus(404);
        HttpReply r = HttpReply::text(it->second);
        if (const long long s = stall_.load(); s >= 0) r.stallingAfter(std::size_t(s));
        return r;
    }

    TempDir folder_;
    int version_ = 0;
    qf::json::Json entries_ = qf::json::Json::array();
    std::map<std::string, std::vector<std::string>> groups_;
    mutable std::mutex lock_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> hits_;
    std::atomic<long long> stall_{-1};
    LoopbackHttpServer server_{[this](const HttpSeen& s) { return reply(s); }};
};

}  // namespace qftest
