#pragma once

#include "xml/XmlVerification.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kq::ui {
struct ToolContext;
class MaskedDateEdit;
class UpperLineEdit;
}  // namespace kq::ui

namespace kq::xml {

// The XML verification window: reads every XML file of a folder, keeps one document a number within the
// period, totals the kept ones by authorisation status and prints them.
class TfrmVerifXmlNFe_NFCE : public QDialog {
    Q_OBJECT
public:
    TfrmVerifXmlNFe_NFCE(kq::ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmVerifXmlNFe_NFCE() override;

private:
    void buildWidgets();
    void btGerarClick();    // "IMPORTAR"
    void btGeraRelClick();  // "RELATORIO"
    void connectHandlers();
    void showTotals();
    void addDocumentNodes(const QString& file, std::vector<TreeNode>& roots);
    void trvwNFeExpanded(QTreeWidgetItem* item);

    kq::ui::ToolContext& context_;
    VerificationResult result_;  // the totals and kept documents of the last run that ended well

    kq::ui::UpperLineEdit* edDirXML = nullptr;
    kq::ui::MaskedDateEdit* MaskEdit1 = nullptr;
    kq::ui::MaskedDateEdit* MaskEdit2 = nullptr;
    QLabel* Label10 = nullptr;  // authorised: count
    QLabel* Label11 = nullptr;  // cancelled: count
    QLabel* Label12 = nullptr;  // others: count
    QLabel* Label13 = nullptr;  // authorised: value
    QLabel* Label14 = nullptr;  // cancelled: value
    QLabel* Label15 = nullptr;  // others: value
    QLabel* Label17 = nullptr;  // outside the period: count
    QLabel* Label19 = nullptr;  // duplicated numbers: count
    QTreeWidget* trvwNFe = nullptr;
    QProgressBar* pbArquivos = nullptr;
    QPushButton* btGerar = nullptr;
    QPushButton* btGeraRel = nullptr;
    QPushButton* btClose = nullptr;
};

}  // namespace kq::xml
