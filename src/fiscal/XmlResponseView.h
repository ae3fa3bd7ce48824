#pragma once

#include <QPlainTextEdit>

namespace kq::fiscal {

// The read-only view of a web-service response: shows an XML file as an indented document.
class XmlResponseView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit XmlResponseView(QWidget* parent = nullptr);

    // Shows the file; a file that cannot be read shows as empty.
    void Navigate(const QString& path);
    QString shownFile() const { return shownFile_; }

private:
    QString shownFile_;
};

// Shows a web-service response: writes it as temp.xml in the program folder, shows that file in the
// viewer and adds the "Empresa: " line of the first loaded document's issuer (empty: none loaded) to the
// response memo. Throws kq::Error when temp.xml cannot be written.
void LoadXML(const QByteArray& response, XmlResponseView& WBResposta, QPlainTextEdit& MemoResp,
             const QString& firstIssuerName);

}  // namespace kq::fiscal
