// One session answers every request on one bitmap, once, whoever asks first
// and from however many threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "VisionTestImages.h"
#include "platform/vision/FaceLandmarks.h"
#include "platform/vision/ForegroundInstances.h"
#include "platform/vision/VisionSession.h"
#include "support/TestData.h"

using namespace qf::vision;

TEST(VisionSession, ConcurrentFirstCallersShareOneResult) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    const qf::imaging::Bitmap bitmap = qftest::loadRgba8(file);
    VisionSession session(bitmap);

    // Every thread keeps a copy of what it was given: a caller let through
    // before the computation finished would copy an empty or partial result.
    struct Seen {
        InstanceMasks foreground;
        qf::imaging::Bitmap matte;
        std::vector<FaceShape> faces;
    };
    std::vector<Seen> seen(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Half the threads start from the top of the chain, half from the end.
            if (i % 2) {
                seen[i].foreground = session.foregroundInstances();
                seen[i].faces = session.faceLandmarks();
            } else {
                seen[i].faces = session.faceLandmarks();
                seen[i].foreground = session.foregroundInstances();
            }
            seen[i].matte = session.personSegmentation().matte;
        });
    for (auto& t : threads) t.join();
    ASSERT_EQ(seen[0].faces.size(), 1u);
    ASSERT_FALSE(seen[0].foreground.empty());
    for (const Seen& s : seen) {
        EXPECT_EQ(s.foreground, seen[0].foreground);
        EXPECT_EQ(s.matte.bytes, seen[0].matte.bytes);
        EXPECT_EQ(s.faces, seen[0].faces);
    }

    // The same answers as the single requests.
    EXPECT_EQ(session.faceLandmarks(), detectFaceLandmarks(bitmap));
    const auto faces = detectFaceRectangles(bitmap);
    EXPECT_EQ(session.faceRectangles(), faces);
    const auto humans = detectHumanRectangles(bitmap, faces);
    EXPECT_EQ(session.humanRectangles(), humans);
    const PersonSegmentation people = segmentPeople(bitmap, faces, humans);
    EXPECT_EQ(session.personSegmentation().matte.bytes, people.matte.bytes);
    EXPECT_EQ(session.foregroundInstances(), detectForegroundInstances(bitmap, people));
    EXPECT_EQ(session.faceCaptureQualities().size(), session.faceLandmarks().size());
    EXPECT_TRUE(session.bodyPoses().empty());
    EXPECT_EQ(session.width(), 512);
    EXPECT_EQ(session.height(), 512);
}

TEST(VisionSession, EmptyBitmapGivesEmptyResults) {
    VisionSession session{qf::imaging::Bitmap()};
    EXPECT_TRUE(session.faceRectangles().empty());
    EXPECT_TRUE(session.faceLandmarks().empty());
    EXPECT_TRUE(session.humanRectangles().empty());
    EXPECT_TRUE(session.personSegmentation().matte.empty());
    EXPECT_TRUE(session.foregroundInstances().empty());
}
