/*
 * Tests statusDocKind, which picks the document kind a status query asks for from the component's
 * model and its Geral.ModeloDF setting. On an NF-e component, 65 switches the query to NFC-e,
 * while 0 or 55 keep NF-e. A CT-e component ignores 65 and stays CT-e, and an MDF-e component with
 * 0 stays MDF-e.
 */
#include "dfe/DfeComponent.h"
#include "fiscal/StatusQueryRun.h"

#include <QtTest>

using kq::dfe::DfeComponent;
using kq::dfe::DfeModel;
using kq::dfe::DocKind;

// Registered so the enums can be data-table columns.
Q_DECLARE_METATYPE(kq::dfe::DfeModel)
Q_DECLARE_METATYPE(kq::dfe::DocKind)

// Which document's web services a window's status query asks.
class TestStatusQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void docKind_data() {
        QTest::addColumn<DfeModel>("model");
        QTest::addColumn<int>("modeloDF");
        QTest::addColumn<DocKind>("expected");
        QTest::newRow("NF-e, component's own model") << DfeModel::NFe << 0 << DocKind::NFe;
        QTest::newRow("NF-e model 55") << DfeModel::NFe << 55 << DocKind::NFe;
        QTest::newRow("NF-e component set to NFC-e") << DfeModel::NFe << 65 << DocKind::NFCe;
        QTest::newRow("CT-e") << DfeModel::CTe << 57 << DocKind::CTe;
        QTest::newRow("CT-e with a stray 65") << DfeModel::CTe << 65 << DocKind::CTe;
        QTest::newRow("MDF-e") << DfeModel::MDFe << 0 << DocKind::MDFe;
    }
    void docKind() {
        QFETCH(DfeModel, model);
        QFETCH(int, modeloDF);
        QFETCH(DocKind, expected);
        DfeComponent component(model);
        component.Configuracoes().Geral.ModeloDF = modeloDF;
        QCOMPARE(kq::fiscal::statusDocKind(component), expected);
    }
};

QTEST_GUILESS_MAIN(TestStatusQuery)
#include "tst_status_query.moc"
