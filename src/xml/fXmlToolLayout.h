#pragma once

#include <QString>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame both XML gathering windows share: borderless, centred on the desktop, a title panel, labelled
// folder fields, the run and close buttons, and a progress bar with its count.
namespace kq::xml::layout {

// Makes `window` borderless with a title panel named "pnlTitulo" holding `title`; answers the window's
// column layout.
QVBoxLayout* frame(QDialog& window, const QString& title);

// Adds `field` to `column` under a label with `caption`.
void addLabelled(QVBoxLayout* column, const QString& caption, QWidget* field);

// The row under the fields: "IMPORTAR" (btGerar), which starts the run, and "FECHAR" (btClose).
struct RunButtons {
    QPushButton* run = nullptr;
    QPushButton* close = nullptr;
};
RunButtons addRunButtons(QVBoxLayout* column, QWidget* parent);

// A progress bar named "pbProgresso" with the label "lbProgresso" beside it ("37 / 120"), hidden until
// a run starts.
struct Progress {
    QWidget* panel = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* count = nullptr;

    void start(int total);
    void step(int done, int total);
};
Progress addProgress(QVBoxLayout* column, QWidget* parent);

// Centres `window` on the primary screen.
void centre(QWidget& window);

}  // namespace kq::xml::layout
