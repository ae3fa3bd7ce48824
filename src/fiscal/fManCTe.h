#pragma once

#include "dfe/CteFile.h"
#include "dfe/EventSend.h"
#include "fiscal/DfeWindowCore.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kq::ui {
struct ToolContext;
}

namespace kq::fiscal {

// The CT-e window of the event declaring a transport service rendered in disagreement: borderless, the
// web-service settings on the left, the event entry with the status query and the stacked responses on
// the right.
class TfrmManCTe : public QDialog {
    Q_OBJECT
public:
    TfrmManCTe(ui::ToolContext& context, QWidget* parent = nullptr);
    ~TfrmManCTe() override;

private:
    QWidget* buildEntry();
    QWidget* buildResponses();
    QWidget* buildCertificatePage();
    void connectCertificatePage();
    // The certificate buttons: message boxes with the certificate's facts, the SHA-256 (signed) of Edit1
    // and the facts of the public certificate typed in MemoDados added to MemoResp, and the HTTPS request
    // without certificate.
    const dfe::CertFacts& certificateFacts();
    void btnSha256Click();
    void btnLeituraX509Click();
    void btnHTTPSClick();
    // "STATUS CTe": the status of the CT-e web services of the settings' state.
    void btStatusClick();
    // "GERAR": the disagreement event, typed when the key or the taker CNPJ is filled in, otherwise from a
    // CT-e file picked now.
    void btGerarClick();
    void sendTyped();
    void sendFromFile();
    // The two message boxes: the first event result's status, then its protocol (none without a result).
    void showResult(const dfe::EventSubmission& sent);
    // The issuer of the CT-e loaded for the last file send; empty when none is.
    QString firstIssuerName() const { return loaded_.issuerName; }

    ui::ToolContext& context_;
    DfeWindowCore core_;
    QLineEdit* MaskEdit1 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QLineEdit* MaskEdit3 = nullptr;
    QLineEdit* MaskEdit4 = nullptr;
    QPushButton* btGerar = nullptr;
    QPushButton* btStatus = nullptr;
    QPushButton* btClose = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* cbAssinar = nullptr;
    QPushButton* btnSha256 = nullptr;
    QPushButton* btnLeituraX509 = nullptr;
    QPushButton* btnHTTPS = nullptr;
    dfe::CteFileFacts loaded_;  // the CT-e of the last file send
};

}  // namespace kq::fiscal
