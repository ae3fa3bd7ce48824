#pragma once

#include <QByteArray>
#include <QDialog>
#include <QTemporaryFile>

class QLabel;
class QPainter;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QPushButton;

namespace kq::ui {
class Dialogs;
}

namespace kq::reports {

// The preview of a rendered report: one page at a time, first/previous/next/last, zoom, and printing and saving
// the PDF through the Dialogs port.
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
    // Asks for a printer in the print dialog and prints on it (see printOn); nothing when the user cancels.
    void print();

private:
    void goTo(int page);
    void setZoom(qreal factor);
    void showPosition();
    // Prints the pages `printer` asks for (its page range, else all), one sheet per page, each drawn at its own
    // size (shrunk to fit a smaller sheet) from the sheet's corner, and as many copies as the print system does
    // not make itself. kq::Error naming the printer when it cannot print.
    void printOn(QPrinter& printer);
    void paintPage(QPrinter& printer, QPainter& painter, int page);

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
    QPushButton* btImprimir = nullptr;
    QPushButton* btSalvar = nullptr;
    QPushButton* btFechar = nullptr;
};

}  // namespace kq::reports
