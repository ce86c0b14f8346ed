#pragma once
// The "Mẫu thông tin" pull-down of the metadata panel and the batch sheet:
// one entry per saved template (its tooltip lists the fields it fills),
// "Lưu thông tin hiện tại thành mẫu…" where the host can save, and the
// "Xóa mẫu" submenu, which asks before it deletes. Rebuilt from the store
// each time it opens.
#include <QToolButton>

#include "model/meta/MetaPreset.h"

namespace qf::ui {

class MetaPresetMenu : public QToolButton {
    Q_OBJECT
public:
    // With `canSave` the menu offers the save entry.
    explicit MetaPresetMenu(bool canSave, QWidget* parent = nullptr);

    // Fills the menu from the store now (it also does so when opened).
    void rebuild();
    // The deletion question; tests answer it. True deletes.
    void setConfirm(std::function<bool(const MetaPreset&)> confirm) { confirm_ = std::move(confirm); }

signals:
    void applyRequested(const qf::MetaPreset& preset);
    void saveRequested();

private:
    bool canSave_;
    std::function<bool(const MetaPreset&)> confirm_;
};

}  // namespace qf::ui
