#pragma once

#include <QByteArray>
#include <QDialog>
#include <QTemporaryFile>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;

namespace kq::ui {
class Dialogs;
}

namespace kq::reports {

// The preview of a rendered report: one page at a time, first/previous/next/last, zoom, and saving the PDF
// through the Dialogs port.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // `pdf` as written by renderPdf; `suggestedName` is offered when saving. kq::Error when Qt cannot read it.
    ReportPreview(const QByteArray& pdf, kq::ui::Dialogs& dialogs, const QString& suggestedName,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    int currentPage() const;  // from 0
    qreal zoomFactor() const;

    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitWidth();
    // Asks where to save ("Documento PDF") and writes the file; nothing when the user cancels.
    void savePdf();

private:
    void goTo(int page);
    void setZoom(qreal factor);
    void showPosition();

    kq::ui::Dialogs& dialogs_;
    QByteArray pdf_;
    QString suggestedName_;
    QTemporaryFile file_;
    QPdfDocument* document_ = nullptr;
    QPdfView* view_ = nullptr;
    QLabel* lbPagina = nullptr;
    QPushButton* btPrimeira = nullptr;
    QPushButton* btAnterior = nullptr;
    QPushButton* btProxima = nullptr;
    QPushButton* btUltima = nullptr;
    QPushButton* btZoomMais = nullptr;
    QPushButton* btZoomMenos = nullptr;
    QPushButton* btLargura = nullptr;
    QPushButton* btSalvar = nullptr;
    QPushButton* btFechar = nullptr;
};

}  // namespace kq::reports
