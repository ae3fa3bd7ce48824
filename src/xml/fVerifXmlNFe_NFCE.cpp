/*
 * Runs the verification window. "IMPORTAR" reads the two period days, hands the folder, period and
 * hooks to verifyXmlFolder, keeps what it returns in result_ and writes the totals into the eight
 * CALC labels; "RELATORIO" turns result_ into a PDF and previews it. During the run, documentRead
 * adds one top-level item per document root, holding the file path and the root's position but no
 * branches. Expanding such an item reads the file again with a verification reader and builds that
 * root's branches only then. The progress hook moves pbArquivos and pumps events, and the bar is
 * hidden again however the run ends.
 */
#include "xml/fVerifXmlNFe_NFCE.h"

#include "base/PathMap.h"
#include "reports/ReportPreview.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/MaskedDateEdit.h"
#include "ui/ToolContext.h"
#include "ui/RunScope.h"
#include "ui/UpperLineEdit.h"
#include "ui/WindowFrame.h"
#include "xml/NfeReader.h"
#include "xml/VerificationReport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kq::xml {
namespace {

// A document's root node remembers where its document came from; its branches are read again when the
// user opens it, so a run over a large folder holds one text a document instead of whole trees.
constexpr int kFileRole = Qt::UserRole;
// Paired with kFileRole: the document's position among the roots its file gave, since one file may
// yield several documents.
constexpr int kRootIndexRole = Qt::UserRole + 1;

// Makes one count or value cell of the totals grid; it reads "CALC" until the first run ends,
// bold, right-aligned, framed and at least 90 pixels wide.
QLabel* calcLabel(const char* name, QWidget* parent) {
    auto* label = ui::named(new QLabel(QStringLiteral("CALC"), parent), QString::fromLatin1(name));
    label->setFont(ui::boldFont(10));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(90);
    return label;
}

// Depth-first copy of node's descendants below item, one tree item per TreeNode.
void addChildren(QTreeWidgetItem* item, const TreeNode& node) {
    for (const TreeNode& child : node.children) {
        auto* childItem = new QTreeWidgetItem(item, QStringList{child.text});
        addChildren(childItem, child);
    }
}

}  // namespace

TfrmVerifXmlNFe_NFCE::TfrmVerifXmlNFe_NFCE(kq::ui::ToolContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    buildWidgets();
    connectHandlers();
}

TfrmVerifXmlNFe_NFCE::~TfrmVerifXmlNFe_NFCE() = default;

void TfrmVerifXmlNFe_NFCE::buildWidgets() {
    using ui::named;
    setObjectName(QStringLiteral("frmVerifXmlNFe_NFCE"));
    QVBoxLayout* root = ui::borderlessFrame(*this, QStringLiteral("IMPORTAÇÃO ARQUIVOS NFE/NFCE"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("DIR. XML"), this), 0, 0, 1, 3);
    edDirXML = named(new kq::ui::UpperLineEdit(this), QStringLiteral("edDirXML"));
    fields->addWidget(edDirXML, 1, 0, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("DIR. XML"), this), 2, 0, 1, 3);
    MaskEdit1 = named(new kq::ui::MaskedDateEdit(this), QStringLiteral("MaskEdit1"));
    MaskEdit2 = named(new kq::ui::MaskedDateEdit(this), QStringLiteral("MaskEdit2"));
    for (auto* edit : {MaskEdit1, MaskEdit2}) {
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaximumWidth(110);
    }
    auto* between = new QLabel(QStringLiteral("A"), this);
    between->setAlignment(Qt::AlignCenter);
    fields->addWidget(MaskEdit1, 3, 0);
    fields->addWidget(between, 3, 1);
    fields->addWidget(MaskEdit2, 3, 2);
    fields->setColumnStretch(3, 1);
    root->addLayout(fields);

    auto* totals = new QGridLayout;
    Label10 = calcLabel("Label10", this);
    Label11 = calcLabel("Label11", this);
    Label12 = calcLabel("Label12", this);
    Label13 = calcLabel("Label13", this);
    Label14 = calcLabel("Label14", this);
    Label15 = calcLabel("Label15", this);
    Label17 = calcLabel("Label17", this);
    Label19 = calcLabel("Label19", this);
    totals->addWidget(new QLabel(QStringLiteral("VALOR"), this), 0, 2);
    // Each row pairs a caption with its count label and, for the first three rows, a value label;
    // the FORA and DUPL. rows carry nullptr and leave column 2 empty.
    const struct {
        const char* caption;
        QLabel* count;
        QLabel* value;
    } rows[] = {{"NF.  AUTORIZADAS", Label10, Label13}, {"NF.  CANCELADAS", Label11, Label14},
                {"NF.  OUTRAS", Label12, Label15},      {"NF.  FORA", Label17, nullptr},
                {"NF.  DUPL.", Label19, nullptr}};
    // Row 0 holds the "VALOR" header, so the total rows start at 1.
    int row = 1;
    for (const auto& r : rows) {
        totals->addWidget(new QLabel(QString::fromUtf8(r.caption), this), row, 0);
        totals->addWidget(r.count, row, 1);
        if (r.value) totals->addWidget(r.value, row, 2);
        ++row;
    }
    totals->setColumnStretch(3, 1);
    root->addLayout(totals);

    trvwNFe = named(new QTreeWidget(this), QStringLiteral("trvwNFe"));
    trvwNFe->setHeaderHidden(true);
    root->addWidget(trvwNFe, 1);

    pbArquivos = named(new QProgressBar(this), QStringLiteral("pbArquivos"));
    pbArquivos->setVisible(false);
    root->addWidget(pbArquivos);

    btGerar = ui::button(QStringLiteral("btGerar"), QStringLiteral("IMPORTAR"), this);
    btGeraRel = ui::button(QStringLiteral("btGeraRel"), QStringLiteral("RELATORIO"), this);
    btClose = ui::button(QStringLiteral("btClose"), QStringLiteral("FECHAR"), this);
    for (QPushButton* b : {btGerar, btGeraRel, btClose}) b->setFont(ui::boldFont(10));
    ui::addButtonRow(root, {btGerar, btGeraRel}, {btClose});

    resize(565, 620);
}

void TfrmVerifXmlNFe_NFCE::connectHandlers() {
    auto& d = context_.dialogs;
    using kq::ui::connectGuarded;
    connectGuarded(btGerar, &QPushButton::clicked, this, d, [this] { btGerarClick(); });
    connectGuarded(btGeraRel, &QPushButton::clicked, this, d, [this] { btGeraRelClick(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    // trvwNFeExpanded rereads a file from disk, so expansion goes through connectGuarded like the
    // run buttons.
    connectGuarded(trvwNFe, &QTreeWidget::itemExpanded, this, d, [this](QTreeWidgetItem* item) { trvwNFeExpanded(item); });
}

void TfrmVerifXmlNFe_NFCE::btGerarClick() {
    VerificationPeriod period;
    // Both days are parsed first: a mistyped or empty date throws from periodDate before the tree
    // is cleared, and the last run's tree and totals stay as they were.
    period.vDataInicial = periodDate(MaskEdit1->dateText());
    period.vDataFinal = periodDate(MaskEdit2->dateText());
    trvwNFe->clear();

    VerificationHooks hooks;
    hooks.message = [this](const QString& text) { context_.dialogs.warning(text); };
    hooks.progress = [this](int done, int total) {
        pbArquivos->setMaximum(total);
        pbArquivos->setValue(done);
        context_.pump();
    };
    hooks.documentRead = [this](const QString& file, std::vector<TreeNode>& roots) { addDocumentNodes(file, roots); };
    const ui::RunScope running(*this, {btGerar, btGeraRel, btClose});
    // The bar starts at zero and is shown before the run; the scope guard hides it when this
    // method leaves, also when verifyXmlFolder throws.
    pbArquivos->setValue(0);
    pbArquivos->setVisible(true);
    const auto hideBar = qScopeGuard([this] { pbArquivos->setVisible(false); });
    // Pumped once so the bar appears before the first file is read.
    context_.pump();

    // result_ changes only when verifyXmlFolder returns; if it throws, result_ and the labels keep
    // the previous run, and "RELATORIO" still prints that run.
    result_ = verifyXmlFolder(edDirXML->text(), period, hooks);
    showTotals();
}

void TfrmVerifXmlNFe_NFCE::showTotals() {
    const VerificationTotals& t = result_.totals;
    Label10->setText(countText(t.vCountNF_100));
    Label13->setText(valueText(t.vSomaNF_100));
    Label11->setText(countText(t.vCountNF_101));
    Label14->setText(valueText(t.vSomaNF_101));
    Label12->setText(countText(t.vCountNF_OUT));
    Label15->setText(valueText(t.vSomaNF_OUT));
    Label17->setText(countText(t.vCountNF_FORA));
    Label19->setText(countText(t.vCountNF_DUPLI));
}

void TfrmVerifXmlNFe_NFCE::addDocumentNodes(const QString& file, std::vector<TreeNode>& roots) {
    // Each root is stored with its file and index i, so that trvwNFeExpanded can pick out the same
    // root when it reads the file again.
    for (size_t i = 0; i < roots.size(); ++i) {
        auto* item = new QTreeWidgetItem(trvwNFe, QStringList{roots[i].text});
        item->setData(0, kFileRole, file);
        item->setData(0, kRootIndexRole, int(i));
        // The arrow is forced on, since the item has no children until it is expanded.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TfrmVerifXmlNFe_NFCE::trvwNFeExpanded(QTreeWidgetItem* item) {
    const QString file = item->data(0, kFileRole).toString();
    // Branch items carry no file and return at once, as do root items that are already filled.
    if (file.isEmpty() || item->childCount() > 0) return;
    // Set before the file is read, so an item whose reading fails, or whose index no longer
    // exists, shows no arrow afterwards.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    NfeReader reader(ReaderVariant::Verification);
    if (!reader.pLeituraXML(kq::paths::toLocal(file))) return;  // the file changed since the run
    // The index is checked against the fresh tree; a file that now gives fewer roots leaves the
    // item empty.
    const size_t index = size_t(item->data(0, kRootIndexRole).toInt());
    if (index < reader.tree().size()) addChildren(item, reader.tree()[index]);
}

void TfrmVerifXmlNFe_NFCE::btGeraRelClick() {
    // Built from result_; before any run ends well, this is a default-constructed
    // VerificationResult.
    const QByteArray pdf = verificationPdf(result_);
    kq::reports::ReportPreview preview(pdf, context_.dialogs, QStringLiteral("RELATORIO.pdf"), this);
    preview.exec();
}

}  // namespace kq::xml
