#pragma once
// The body poses the portrait's body settings push on: the detected poses,
// one guessed pose for every face no detected pose belongs to, and, under a
// face selection, only the poses of the picked people. All positions are in
// the detections' frame (normalised, origin at the bottom left).
#include <QList>

#include <optional>
#include <vector>

#include "recipe/MaskLayer.h"
#include "platform/vision/BodyPose.h"
#include "platform/vision/FaceShape.h"

namespace qf::PortraitBodies {

// Where a pose stands when matched to a face: the x of its neck, else the
// mean x of both shoulders; nothing otherwise.
std::optional<double> matchAnchor(const vision::BodyPose& pose);

// Where a pose stands when a selection is applied: the neck, else both
// shoulders, else both hips, else the root; nothing otherwise.
std::optional<double> selectionAnchor(const vision::BodyPose& pose);

// The detected poses followed by a guess (BodyPose::guess) for each face, in
// order, that no pose so far (earlier guesses included) has a match anchor
// for within 1.2 face-box widths of the box's centre x (strictly less).
std::vector<vision::BodyPose> withGuesses(std::vector<vision::BodyPose> bodies,
                                          const std::vector<vision::FaceShape>& faces, double aspect);

// Under a selection (`only` not empty) each pose is kept when the face whose
// centre x is nearest its selection anchor (the earlier face on a tie) is
// picked; a pose without an anchor, or with no face at all, is dropped.
// Without a selection the poses are returned as they are.
std::vector<vision::BodyPose> selected(const std::vector<vision::BodyPose>& bodies,
                                       const std::vector<vision::FaceShape>& faces, const QList<NPoint>& only);

}  // namespace qf::PortraitBodies
