#pragma once

#include "maintenance/RunCounts.h"
#include "ui/ProgressRow.h"

#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace kq::ui {
struct ToolContext;
}

namespace kq::maintenance {

// What the maintenance windows share: a borderless window centred on the main window with its title panel,
// the fields a window adds, a progress row with counts and the buttons of its run and "FECHAR".
class RunWindow : public QDialog {
    Q_OBJECT
protected:
    RunWindow(ui::ToolContext& context, QWidget* parent, const QString& title);

    // The column the window adds its fields to, above the progress row.
    QVBoxLayout* fields() const { return column_; }
    // Adds the progress row and the buttons: the run's, `others`, then "FECHAR", which closes the window.
    // Answers the run's button.
    QPushButton* addRunButtons(const QString& objectName, const QString& caption,
                               std::initializer_list<QWidget*> others = {});
    // Runs `run` with the window's controls held and its progress shown, the window kept painted.
    void runCounted(const std::function<void(const Progress&)>& run);

    ui::ToolContext& context_;
    QPushButton* btFechar = nullptr;

private:
    QVBoxLayout* column_ = nullptr;
    QPushButton* action_ = nullptr;
    ui::ProgressRow progress_;
};

}  // namespace kq::maintenance
