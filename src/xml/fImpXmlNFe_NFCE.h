#pragma once

#include "xml/NfeReader.h"
#include "xml/fXmlToolLayout.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kq::ui {
struct ToolContext;
class UpperLineEdit;
}  // namespace kq::ui

namespace kq::xml {

// The XML import window: every "*.XML" file of a folder written into the NFC-e database of the main
// window's Firebird connection, the documents read shown as a tree.
class TfrmImpXmlNFe_NFCE : public QDialog {
    Q_OBJECT
public:
    TfrmImpXmlNFe_NFCE(kq::ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmImpXmlNFe_NFCE() override;

    // The run (button "IMPORTAR"), public so that window tests can drive it as a click would.
    void btGerarClick();

    // How many documents the last run wrote.
    int writtenCount() const { return written_; }

public Q_SLOTS:
    void reject() override;  // no closing while a run goes on

private:
    void buildWidgets();
    void showNewDocuments();
    void fillDocument(QTreeWidgetItem* item);

    kq::ui::ToolContext& context_;
    NfeReader reader_;
    bool running_ = false;
    int written_ = 0;
    size_t documentsShown_ = 0;

    kq::ui::UpperLineEdit* edDirXML = nullptr;
    kq::ui::UpperLineEdit* edDirXmlNFCe = nullptr;
    QTreeWidget* trvwNFe = nullptr;
    QPushButton* btGerar = nullptr;
    QPushButton* btClose = nullptr;
    layout::Progress progress_;
};

}  // namespace kq::xml
