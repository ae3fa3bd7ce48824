#pragma once

class QBoxLayout;
class QLabel;
class QProgressBar;
class QWidget;

namespace kq::ui {

// A progress bar named "pbProgresso" with the count "lbProgresso" beside it ("37 / 120"), hidden until a run
// starts.
class ProgressRow {
public:
    ProgressRow() = default;
    // Adds the row, hidden, to `column`.
    ProgressRow(QBoxLayout* column, QWidget* parent);

    // Shows the row at 0 of `total`.
    void start(int total);
    void step(int done, int total);
    void hide();

private:
    QWidget* panel_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace kq::ui
