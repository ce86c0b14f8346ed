#pragma once
// A titled block that opens and closes by its title row, its open state kept
// under a settings key shared by every tab (the metadata panel's place,
// rights and camera blocks).
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace qf::ui {

class CollapsibleBlock : public QWidget {
    Q_OBJECT
public:
    CollapsibleBlock(const QString& title, const QString& settingsKey, bool openByDefault, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return bodyLayout_; }
    QToolButton* header() const { return header_; }
    bool isOpen() const;

private:
    void apply(bool open);

    QString key_;
    bool default_;
    QToolButton* header_;
    QWidget* bodyWidget_;
    QVBoxLayout* bodyLayout_;
};

}  // namespace qf::ui
