#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace kq::ui {
class Dialogs;
}

namespace kq::release {

// The record viewer: the module's record file to review and edit; "FECHAR REGISTRO" saves it and closes.
class TfrmRegistros : public QDialog {
    Q_OBJECT

public:
    TfrmRegistros(const QString& recordPath, kq::ui::Dialogs& dialogs, QWidget* parent = nullptr);

private:
    void btFecharClick();

    QString recordPath_;
    kq::ui::Dialogs& dialogs_;

    QTextEdit* rcRegistro = nullptr;
    QPushButton* btFechar = nullptr;
};

}  // namespace kq::release
