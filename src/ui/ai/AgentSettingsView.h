#pragma once
// The provider settings shown in the agent panel's popover: which AI works
// (on this computer, a server on the local network, or Claude), what that
// AI needs (the Claude model and the API key; the server's address and
// model; the on-device models), and a connection test whose result is one
// status line. Settings are written as they change and `changed` is called
// after each; the form's own state (the key being pasted, the status) goes
// with it.
//
// The key is typed into a masked field and goes straight to the key vault:
// it is never shown, logged or written to the settings, and the field is
// emptied as soon as "Lưu" takes it. Every key-vault call and every
// connection test runs off the main thread; their answers reach the form
// only while it is open. Main thread only.
#include <QPointer>
#include <QWidget>

#include <functional>

#include "engine/ai/AgentSettings.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;


namespace qf::ui {

class LocalModelsView;

class AgentSettingsView : public QWidget {
    Q_OBJECT
public:
    // `chooserParent`: the window the embedded views open their choosers on
    // (a dialog would close the popover that holds this form).
    AgentSettingsView(std::function<void()> changed, QWidget* chooserParent, QWidget* parent = nullptr);

    AgentProvider provider() const { return provider_; }
    QRadioButton* providerButton(AgentProvider p) const;
    QComboBox* claudeModelPicker() const { return claudeModel_; }
    QLineEdit* keyField() const { return keyField_; }
    QPushButton* saveKeyButton() const { return saveKey_; }
    QPushButton* deleteKeyButton() const { return deleteKey_; }
    QLineEdit* addressField() const { return address_; }
    QLineEdit* serverModelField() const { return serverModel_; }
    QPushButton* testButton() const { return test_; }
    QLabel* statusLabel() const { return status_; }
    // Whether a key is known; false until the key vault has answered.
    bool hasKey() const { return hasKey_; }
    bool keyKnown() const { return keyKnown_; }
    bool checking() const { return checking_; }
    QWidget* onDeviceBlock() const { return onDeviceBlock_; }
    LocalModelsView* modelManager() const { return models_; }
    QWidget* chooserParent() const { return chooserParent_; }
    // The form's height with its tallest provider page shown and a line of
    // status under the test: the most it takes while the choice changes.
    int tallestHeight() const;
    // Calls the embedding panel's callback.
    void notifyChanged() { changed_(); }

    void saveKey();
    void deleteKey();
    void check();

signals:
    // The connection test of the chosen AI succeeded: a failure shown
    // elsewhere for want of that connection no longer holds.
    void connectionWorks();

private:
    void chooseProvider(AgentProvider p);
    void refreshKey();
    void lookUpKey();
    void setStatus(const QString& text);

    std::function<void()> changed_;
    QPointer<QWidget> chooserParent_;
    AgentProvider provider_;
    bool hasKey_ = false;
    bool keyKnown_ = false;
    bool checking_ = false;
    int checkRun_ = 0;  // raised by each test and each change of provider
    QButtonGroup* providers_;
    QWidget* blocks_[3];
    QComboBox* claudeModel_;
    QLineEdit* keyField_;
    QPushButton* saveKey_;
    QPushButton* deleteKey_;
    QWidget* onDeviceBlock_;
    LocalModelsView* models_;
    QLineEdit* address_;
    QLineEdit* serverModel_;
    QPushButton* test_;
    QProgressBar* testBusy_;
    QLabel* status_;
};

}  // namespace qf::ui
