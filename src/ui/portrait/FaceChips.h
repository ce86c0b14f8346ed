#pragma once
// A row of face chips: one painted 40-point square per face of the open
// photo, 5 points apart, in a horizontal scroll area without scroll bars.
// The host gives the faces and three readings of its model: whether a face
// takes part (bright, accent outline; else dim), whether it is the picked
// one (white outline) and a short badge. A click reports the face. Chips
// made for a photo that is no longer open are inert: drawn dim, no clicks.
#include <QList>
#include <QScrollArea>
#include <QString>

#include <functional>

#include "model/editor/PortraitTools.h"

namespace qf::ui {

class FaceChips : public QScrollArea {
    Q_OBJECT
public:
    using Test = std::function<bool(const vision::FaceShape&)>;
    using Badge = std::function<QString(const vision::FaceShape&)>;  // empty text: no badge
    using Tap = std::function<void(const vision::FaceShape&)>;

    explicit FaceChips(Tap tap, QWidget* parent = nullptr);

    void setThumbs(const QList<FaceThumb>& thumbs);
    // `isSelected` and `badge` may be empty: never selected, no badge.
    void setLook(Test isOn, Test isSelected = {}, Badge badge = {});
    void setInert(bool inert);
    bool inert() const { return inert_; }
    // The model behind the readings changed: repaint.
    void refresh();

    int count() const { return int(thumbs_.size()); }
    const QList<FaceThumb>& thumbs() const { return thumbs_; }
    bool isOn(int index) const;
    bool isSelected(int index) const;
    QString badge(int index) const;
    // The chip's square in the strip's coordinates, and the strip itself.
    QRect chipRect(int index) const;
    QWidget* strip() const { return widget(); }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class ChipStrip;
    void tapAt(QPoint position);

    Tap tap_;
    Test isOn_, isSelected_;
    Badge badge_;
    QList<FaceThumb> thumbs_;
    bool inert_ = false;
};

}  // namespace qf::ui
