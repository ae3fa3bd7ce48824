/*
 * Base dialog for the maintenance windows. The constructor builds a borderless framed column and
 * centres the window. addRunButtons adds the progress row and the button row. runCounted runs a
 * job with those buttons held and feeds its reports into the progress row.
 */
#include "maintenance/RunWindow.h"

#include "ui/Controls.h"
#include "ui/Guarded.h"
#include "ui/RunScope.h"
#include "ui/ToolContext.h"
#include "ui/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kq::maintenance {

RunWindow::RunWindow(ui::ToolContext& context, QWidget* parent, const QString& title)
    : QDialog(parent), context_(context), column_(ui::borderlessFrame(*this, title)) {
    ui::centreOver(*this, parent);
}

QPushButton* RunWindow::addRunButtons(const QString& objectName, const QString& caption,
                                      std::initializer_list<QWidget*> others) {
    progress_ = ui::ProgressRow(column_, this);
    action_ = ui::button(objectName, caption, this);
    btFechar = ui::button(QStringLiteral("btFechar"), QStringLiteral("FECHAR"), this);
    QHBoxLayout* row = ui::addButtonRow(column_, {action_});
    for (QWidget* other : others) row->addWidget(other);
    row->addWidget(btFechar);
    ui::connectGuarded(btFechar, &QPushButton::clicked, this, context_.dialogs, [this] { reject(); });
    return action_;
}

void RunWindow::runCounted(const std::function<void(const Progress&)>& run) {
    const ui::RunScope running(*this, {action_, btFechar});
    progress_.hide();
    run([this](int done, int total) {
        // A report of 0 done restarts the bar with the job's total; later reports only step it.
        // pump keeps the window painted during the synchronous run.
        if (done == 0) progress_.start(total);
        progress_.step(done, total);
        context_.pump();
    });
}

}  // namespace kq::maintenance
