/*
 * Pairs a read-only, unwrapped, fixed-font viewer with LoadXML. LoadXML writes the response to
 * temp.xml, has the viewer read that file back and indent it, then adds the issuer line to the
 * response memo.
 */
#include "fiscal/XmlResponseView.h"

#include "fiscal/ResponseDisplay.h"

#include <QFile>
#include <QFontDatabase>

namespace kq::fiscal {

XmlResponseView::XmlResponseView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("WBResposta"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void XmlResponseView::Navigate(const QString& path) {
    QFile file(path);
    // The path is recorded even when the file cannot be opened, so shownFile reports the last path
    // asked for.
    shownFile_ = path;
    setPlainText(file.open(QIODevice::ReadOnly) ? indentedXml(file.readAll()) : QString());
}

void LoadXML(const QByteArray& response, XmlResponseView& WBResposta, QPlainTextEdit& MemoResp,
             const QString& firstIssuerName) {
    const QString path = responseFilePath();
    writeResponseFile(response, path);
    WBResposta.Navigate(path);
    const QString company = companyLine(firstIssuerName);
    if (!company.isEmpty()) MemoResp.appendPlainText(company);
}

}  // namespace kq::fiscal
