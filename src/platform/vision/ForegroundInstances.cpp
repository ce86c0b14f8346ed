/*
 * Separates the foreground of a photo into numbered instances, working at the size of the saliency
 * map and enlarging only the results. Person masks are gathered first, because the salient
 * components are cut clear of them and then either join a person or become candidates of their
 * own. The sorted candidates give a label map saying whose each pixel is, while a separate
 * coverage map says how strongly it belongs to the foreground. Both go into the returned masks at
 * bitmap size.
 */
#include "platform/vision/ForegroundInstances.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "platform/vision/MaskRefine.h"
#include "platform/vision/Saliency.h"
#include "platform/vision/VisionImage.h"
#include "platform/vision/VisionMats.h"

namespace qf::vision {
namespace {

constexpr int workEdge = 320;
constexpr double minPersonShare = 0.002;
constexpr double minObjectShare = 0.004;
constexpr double minBarrier = 24;
constexpr std::size_t maxInstances = 32;
constexpr int touchReach = 3;        // work pixels
constexpr double partOfPerson = 0.25;

// Bounds and area describe the pixels and must be updated with them, since the size limit and the
// label order rely on them.
struct Candidate {
    cv::Mat pixels;  // CV_8U 0/255 at the work size
    cv::Rect bounds;
    int area = 0;
};

}  // namespace

SaliencyMap foregroundSaliency(const imaging::Bitmap& bitmap) {
    Rgba8View view(bitmap);
    if (view.empty()) return {};
    return computeSaliency(view, workEdge);
}

InstanceMasks detectForegroundInstances(const imaging::Bitmap& bitmap, const PersonSegmentation& people) {
    return detectForegroundInstances(bitmap, people, foregroundSaliency(bitmap));
}

InstanceMasks detectForegroundInstances(const imaging::Bitmap& bitmap, const PersonSegmentation& people,
                                        const SaliencyMap& saliency) {
    Rgba8View view(bitmap);
    if (view.empty()) return {};
    const int W = view.width(), H = view.height();
    if (saliency.empty()) return {};
    const cv::Size work(saliency.width, saliency.height);
    const double workArea = static_cast<double>(work.area());
    // These headers wrap the saliency buffers without copying, hence the const_cast: they may only
    // be read, and only while the map lives.
    const cv::Mat soft(work, CV_32F, const_cast<float*>(saliency.soft.data()));
    const cv::Mat barrier(work, CV_32F, const_cast<float*>(saliency.barrier.data()));

    // People at the work size.
    cv::Mat personMask = cv::Mat::zeros(work, CV_8U), personLabels = cv::Mat::zeros(work, CV_8U);
    // A matte of another size is ignored; the person labels then stay zero and no person passes
    // the area test below.
    const bool havePeople = !people.matte.empty() && people.matte.width == W && people.matte.height == H;
    if (havePeople) {
        cv::Mat small;
        cv::resize(matOf(people.matte), small, work, 0, 0, cv::INTER_AREA);
        personMask = small > 127;
        if (!people.instances.empty()) {
            // Labels are identifiers, so they are sampled, not averaged: blending 1 and 3 would
            // invent person 2.
            cv::resize(matOf(people.instances.labelMap()), personLabels, work, 0, 0, cv::INTER_NEAREST);
            personLabels.setTo(0, ~personMask);
        }
    }

    std::vector<Candidate> persons;
    for (int label = 1; label <= people.instances.count(); ++label) {
        cv::Mat pixels = personLabels == label;
        const int area = cv::countNonZero(pixels);
        // On a 320 × 240 copy the frame has 76800 pixels, so a person needs at least 154 and an
        // object 308.
        if (area < minPersonShare * workArea) continue;
        persons.push_back({pixels, cv::boundingRect(pixels), area});
    }

    cv::Mat salient = soft > 0.5f;
    cv::Mat nearPeople;
    // Two passes of the default 3 × 3 kernel clear a 2-pixel band around people, so their soft
    // outlines don't come back as objects.
    cv::dilate(personMask, nearPeople, cv::Mat(), cv::Point(-1, -1), 2);
    salient.setTo(0, nearPeople);
    cv::morphologyEx(salient, salient, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::Mat components, stats, centroids;
    const int n = cv::connectedComponentsWithStats(salient, components, stats, centroids, 8, CV_32S);
    std::vector<Candidate> candidates;
    cv::Mat objectPixels = cv::Mat::zeros(work, CV_8U);
    // Component 0 is the background.
    for (int c = 1; c < n; ++c) {
        const int area = stats.at<int>(c, cv::CC_STAT_AREA);
        if (area < minObjectShare * workArea) continue;
        const cv::Mat pixels = components == c;
        if (cv::mean(barrier, pixels)[0] < minBarrier) continue;
        // Recorded before the merge below, so a piece that joins a person still gets its coverage
        // from the saliency.
        objectPixels |= pixels;
        // A small salient piece against a person (hair, a collar the matte
        // missed) belongs to that person.
        cv::Mat reach;
        // The cleared band leaves components at least 3 pixels from a person, so a shorter reach
        // would never touch one.
        cv::dilate(pixels, reach, cv::Mat(), cv::Point(-1, -1), touchReach);
        int best = -1, bestContact = 0;
        for (std::size_t k = 0; k < persons.size(); ++k) {
            const int contact = cv::countNonZero(reach & persons[k].pixels);
            if (contact > bestContact) best = static_cast<int>(k), bestContact = contact;
        }
        // The person with the largest contact wins; with 4000 pixels it takes in pieces below
        // 1000, and larger ones stay objects.
        if (best >= 0 && area < partOfPerson * persons[best].area) {
            Candidate& p = persons[best];
            p.pixels |= pixels;
            p.bounds = cv::boundingRect(p.pixels);
            // Plain addition is exact, as components overlap neither people nor each other.
            p.area += area;
            continue;
        }
        const cv::Rect bounds(stats.at<int>(c, cv::CC_STAT_LEFT), stats.at<int>(c, cv::CC_STAT_TOP),
                              stats.at<int>(c, cv::CC_STAT_WIDTH), stats.at<int>(c, cv::CC_STAT_HEIGHT));
        candidates.push_back({pixels, bounds, area});
    }
    // Persons are added only now because the loop may have enlarged them.
    candidates.insert(candidates.end(), persons.begin(), persons.end());
    if (candidates.empty()) return {};

    // The cut needs size order; the next sort then restores position order, which decides the
    // labels.
    if (candidates.size() > maxInstances) {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.area > b.area; });
        candidates.resize(maxInstances);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.bounds.x != b.bounds.x) return a.bounds.x < b.bounds.x;
        if (a.bounds.y != b.bounds.y) return a.bounds.y < b.bounds.y;
        return a.area > b.area;
    });

    cv::Mat labels = cv::Mat::zeros(work, CV_8U);
    for (std::size_t i = 0; i < candidates.size(); ++i) labels.setTo(static_cast<int>(i + 1), candidates[i].pixels);
    // Labels spread beyond their masks before enlarging, so soft coverage just outside a mask
    // still has an owner.
    refine::fillNearestLabels(labels);
    cv::Mat fullLabels;
    cv::resize(labels, fullLabels, cv::Size(W, H), 0, 0, cv::INTER_NEAREST);

    // Object coverage: the saliency inside (and just around) the kept
    // objects, given the full-size edges.
    cv::Mat coverage = cv::Mat::zeros(H, W, CV_8U);
    if (cv::countNonZero(objectPixels) > 0) {
        cv::Mat reach;
        // The 2-pixel margin keeps the soft falloff at object edges while shutting out rejected
        // regions farther away.
        cv::dilate(objectPixels, reach, cv::Mat(), cv::Point(-1, -1), 2);
        cv::Mat objectSoft = cv::Mat::zeros(work, CV_32F);
        soft.copyTo(objectSoft, reach);
        const cv::Mat rgba = matOf(view);
        cv::Mat fullGrey8, smallGrey8;
        cv::cvtColor(rgba, fullGrey8, cv::COLOR_RGBA2GRAY);
        cv::resize(fullGrey8, smallGrey8, work, 0, 0, cv::INTER_AREA);
        refine::guidedUpsample(refine::toUnitFloat(smallGrey8), objectSoft, fullGrey8, 2, 1e-3, 2.0, coverage);
    }
    // The larger value wins, so neither source can weaken the other where they overlap.
    if (havePeople) coverage = cv::max(coverage, matOf(people.matte));

    return InstanceMasks(maskOf(fullLabels), maskOf(coverage), static_cast<int>(candidates.size()));
}

}  // namespace qf::vision
