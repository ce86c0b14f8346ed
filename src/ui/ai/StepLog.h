#pragma once
// The agent's log: the last 30 steps, oldest first, each a symbol chosen by
// its kind and the step's text as plain text, on a faint rounded card. Rows
// already shown are kept when steps are appended, so a long run costs one
// new row per step, never a rebuild of the column.
#include <QList>
#include <QUuid>
#include <QWidget>

#include "engine/ai/AgentStep.h"

class QVBoxLayout;

namespace qf::ui {

class StepLog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShown = 30;

    explicit StepLog(QWidget* parent = nullptr);
    void setSteps(const QList<AgentStep>& steps);
    // The texts of the rows shown, oldest first.
    QStringList texts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* row(const AgentStep& step);

    QVBoxLayout* column_;
    QList<QUuid> ids_;
    QList<QWidget*> rows_;
};

}  // namespace qf::ui
