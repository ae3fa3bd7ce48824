#pragma once

#include "ui/Dialogs.h"

class QWidget;

namespace kq::ui {

// The program's dialogs: Qt message boxes, input box, file pickers and print dialog, each modal over the window
// the user is working in (the active modal window, else the active window, else `fallbackParent`).
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* fallbackParent = nullptr) : fallbackParent_(fallbackParent) {}
    void setFallbackParent(QWidget* parent) { fallbackParent_ = parent; }

protected:
    void showMessage(MessageKind kind, const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial) override;
    std::optional<QString> pickOpenFile(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> pickSaveFile(const QString& title, const QString& suggested, const QString& filter) override;
    std::optional<QString> pickFolder(const QString& title, const QString& start) override;
    bool pickPrinter(QPrinter& printer, int lastPage, const QString& title) override;

private:
    QWidget* parent() const;
    QWidget* fallbackParent_;
};

}  // namespace kq::ui
