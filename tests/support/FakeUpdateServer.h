#pragma once
// A fake update feed on 127.0.0.1 with one release file signed by a key the
// test made, and a stand-in program file in a temp folder to be replaced.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "core/AtomicFile.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestData.h"
#include "support/TestSigningKey.h"

namespace qftest {

class FakeUpdateServer {
public:
    // Shapes the feed and the file's reply; the defaults make a good update.
    struct Script {
        std::string version = "2.0";
        std::string fileBytes;            // the release as served
        std::string signedBytes;          // what the signature covers; fileBytes when empty
        long long announcedLength = -1;   // the feed's length; fileBytes' size when negative
        std::function<HttpReply(const FakeUpdateServer&)> fileReply;  // overrides the file's reply
        std::function<HttpReply(const FakeUpdateServer&)> feedReply;  // overrides the feed's reply
    };

    FakeUpdateServer()
        : server_([this](const HttpSeen& seen) { return answer(seen); }) {
        script_.fileBytes = releaseBytes();
        const std::filesystem::path exe = program();
        qf::writeFileAtomically(exe, oldBytes());
        ::chmod(exe.c_str(), 0755);
    }

    static std::string oldBytes() { return "#!/bin/sh\necho quillframe 1.0\n"; }
    static std::string releaseBytes() {
        std::string bytes = "#!/bin/sh\necho quillframe 2.0\n";
        for (int i = 0; i < 20000; ++i) bytes += char('a' + i % 26);
        return bytes;
    }

    // A script changed from the default one by edit.
    void edit(const std::function<void(Script&)>& change) {
        Script s;
        change(s);
        setScript(std::move(s));
    }

    void setScript(Script script) {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
        if (script_.fileBytes.empty()) script_.fileBytes = releaseBytes();
    }
    Script script() const {
        std::lock_guard lock(mutex_);
        return script_;
    }

    const TestSigningKey& key() const { return key_; }
    std::string feedUrl() const { return server_.url("/feed.xml"); }
    std::string fileUrl() const { return server_.url("/quillframe-2.0"); }
    LoopbackHttpServer& http() { return server_; }
    const std::filesystem::path& folder() const { return dir_.path(); }
    std::filesystem::path program() const { return dir_ / "quillframe"; }
    std::filesystem::path previous() const { return dir_ / "quillframe.previous"; }

    std::string feedText() const {
        const Script s = script();
        const std::string signedBytes = s.signedBytes.empty() ? s.fileBytes : s.signedBytes;
        const long long length = s.announcedLength < 0 ? (long long)s.fileBytes.size() : s.announcedLength;
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<rss version=\"2.0\" xmlns:qf=\"https://quillframe.app/xmlns/update\"><channel>"
               "<title>Quillframe</title>"
               "<item><title>Quillframe 0.5</title><qf:version>0.5</qf:version>"
               "<enclosure url=\"" + fileUrl() + "-old\" length=\"10\" qf:edSignature=\"" + key_.signBase64("x") +
               "\"/></item>"
               "<item><title>Quillframe " + s.version + "</title><qf:version>" + s.version + "</qf:version>"
               "<enclosure url=\"" + fileUrl() + "\" length=\"" + std::to_string(length) +
               "\" type=\"application/octet-stream\" qf:edSignature=\"" + key_.signBase64(signedBytes) +
               "\"/></item></channel></rss>\n";
    }

    // Every file in the program's folder except the program and .previous.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            if (name != "quillframe" && name != "quillframe.previous") out.push_back(name);
        }
        return out;
    }

private:
    HttpReply answer(const HttpSeen& seen) const {
        const Script s = script();
        if (seen.target == "/feed.xml") {
            if (s.feedReply) return s.feedReply(*this);
            HttpReply reply = HttpReply::text(feedText());
            reply.headers.emplace_back("Content-Type", "application/rss+xml");
            return reply;
        }
        if (seen.target == "/quillframe-2.0") {
            if (s.fileReply) return s.fileReply(*this);
            return HttpReply::text(s.fileBytes);
        }
        return HttpReply::empty(404);
    }

    TempDir dir_;
    TestSigningKey key_;
    mutable std::mutex mutex_;
    Script script_;
    LoopbackHttpServer server_;  // last: stops before the rest goes
};

}  // namespace qftest
