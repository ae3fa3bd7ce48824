/*
 * Builds the main window's button table once and looks entries up in it. Each ButtonSpec carries a
 * page, row, column, widget object name, caption, role and launch kind, plus a window factory or a
 * command where one is set. tool and builtin make the base entry. opens, runs and loginFileOnly
 * each set one field on a copy and return it, so the calls nest. toolButtons builds the table on
 * its first call and keeps it for the program's lifetime. findButton searches that table by object
 * name.
 */
#include "app/Launchers.h"

#include "consoles/fConsoleDBF.h"
#include "consoles/fConsoleFDB.h"
#include "fiscal/fCartaCorrecao.h"
#include "fiscal/fManCTe.h"
#include "fiscal/fManMDFE.h"
#include "maintenance/MainCommands.h"
#include "maintenance/fAjSeqInv.h"
#include "maintenance/fFilancaNaoGerado.h"
#include "maintenance/fReprocessaProd.h"
#include "release/ui/fGeradorVersao.h"
#include "taxpayroll/fCalcInss.h"
#include "taxpayroll/fConvSpeed.h"
#include "taxpayroll/fRHXBEM_Arq.h"
#include "xml/fImpXmlNFe_NFCE.h"
#include "xml/fUnificXml.h"
#include "xml/fVerifXmlNFe_NFCE.h"

namespace kq::app {

namespace {

// Gives a factory that constructs Window from the context and the owner widget and hands the
// dialog to the caller as a unique_ptr. Window must have a constructor taking (ToolContext&,
// QWidget*).
template <typename Window>
ToolFactory window() {
    return [](QWidget* owner, ui::ToolContext& context) -> std::unique_ptr<QDialog> {
        return std::make_unique<Window>(context, owner);
    };
}

// The entry is taken by value and returned changed, so it wraps tool(...) directly, as in
// opens(tool(...), window<...>()).
ButtonSpec opens(ButtonSpec entry, ToolFactory factory) {
    entry.factory = std::move(factory);
    return entry;
}

ButtonSpec runs(ButtonSpec entry, ToolCommand command) {
    entry.command = std::move(command);
    return entry;
}

// Every entry made here has the Tool role. The launch kind is Plain unless given, for example
// Guarded for the consoles.
ButtonSpec tool(ButtonPage page, int row, int column, const char* name, const QString& caption,
                LaunchKind kind = LaunchKind::Plain) {
    return ButtonSpec{page, row, column, QString::fromLatin1(name), caption, ButtonRole::Tool, kind};
}

// No launch kind is passed, so builtin entries take ButtonSpec's own default for it.
ButtonSpec builtin(ButtonPage page, int row, int column, const char* name, const QString& caption) {
    return ButtonSpec{page, row, column, QString::fromLatin1(name), caption, ButtonRole::Builtin};
}

ButtonSpec loginFileOnly(ButtonSpec entry) {
    entry.loginFileOnly = true;
    return entry;
}

// Entries are grouped by page, and row and column give their grid position. The two NeverEnabled
// entries are written out as ButtonSpec literals because neither helper sets that role.
std::vector<ButtonSpec> buildTable() {
    using enum ButtonPage;
    std::vector<ButtonSpec> table{
        // Page 1: the customers' staff.
        opens(tool(User, 1, 1, "SpeedButton22", QStringLiteral("SPEED TIRK (AJUSTES)")),
              window<taxpayroll::TfrmConvSpeed>()),
        opens(tool(User, 1, 2, "spCartaCorrecao", QStringLiteral("CARTA DE CORREÇÃO")),
              window<fiscal::TfrmCartaCorrecao>()),
        ButtonSpec{User, 1, 3, QStringLiteral("spRemotCliente"), QStringLiteral("ACESSO (CLIENTE)"),
                   ButtonRole::NeverEnabled},
        opens(tool(User, 2, 1, "spManMDFe", QStringLiteral("ENVIO MANIFESTO MDFE")), window<fiscal::TfrmManMDFE>()),
        opens(tool(User, 2, 2, "spManCTe", QStringLiteral("DESACORDO CTE"), LaunchKind::KeptAfterClose),
              window<fiscal::TfrmManCTe>()),
        tool(User, 2, 3, "spCorrProtNFeDBF", QStringLiteral("CORRIGE PROT. NFE - DBF")),
        opens(tool(User, 3, 1, "spCalcInss", QStringLiteral("CALC. INSS ATUALIZADO")),
              window<taxpayroll::TfrmCalcInss>()),
        opens(tool(User, 3, 2, "spSomaValorXML", QStringLiteral("SOMA VALOR NF XML")),
              window<xml::TfrmVerifXmlNFe_NFCE>()),
        opens(tool(User, 3, 3, "spEmpregadorWEB_Bem", QStringLiteral("EMPREGADOR WEB [BEM]")),
              window<taxpayroll::TfrmRHXBEM_Arq>()),
        tool(User, 4, 1, "sp_frmCadProdCompl", QStringLiteral("C. CAD. PROD.  [MURVA]")),
        tool(User, 4, 2, "spNFDevolucao", QStringLiteral("GERA NF DEVOLUÇÃO")),
        opens(tool(User, 4, 3, "spSeqInventario", QStringLiteral("AJ. SEQ. INV. [ORBEL]"), LaunchKind::OrbelFolder),
              window<maintenance::TfrmAjSeqInv>()),
        tool(User, 5, 1, "spAlteraCST_CFOP", QStringLiteral("ALTERAR ITENS ENTRADA")),

        // Page 2: the support staff.
        opens(tool(Support, 1, 1, "spConsoleDBF", QStringLiteral("CONSOLE DBF"), LaunchKind::Guarded),
              window<consoles::TfrmConsoleDBF>()),
        ButtonSpec{Support, 1, 2, QStringLiteral("spAcessoSup"), QStringLiteral("ACESSO (SUPORTE)"),
                   ButtonRole::NeverEnabled},
        opens(tool(Support, 1, 3, "spConsoleFDB", QStringLiteral("CONSOLE FDB"), LaunchKind::Guarded),
              window<consoles::TfrmConsoleFDB>()),
        builtin(Support, 2, 1, "spMigra", QStringLiteral("MIGRA SISTEMAS")),
        tool(Support, 2, 2, "spXlsPaises", QStringLiteral("XLS P/ PAISES.DBF")),
        runs(tool(Support, 2, 3, "spverifProdDupli", QStringLiteral("VERIF. PRODUTOS DUP.")),
             &maintenance::pExcluiProdDuplicados),
        tool(Support, 3, 1, "spCMImpXls", QStringLiteral("CM - IMPORTAR XLS")),
        opens(tool(Support, 3, 2, "spImpXML", QStringLiteral("IMP. XML NFCE")), window<xml::TfrmImpXmlNFe_NFCE>()),
        opens(tool(Support, 3, 3, "spUnficXml", QStringLiteral("UNIF. XML UNICA PASTA")), window<xml::TfrmUnificXml>()),
        opens(tool(Support, 4, 1, "SpeedButton44", QStringLiteral("FILANCA NÃO GERADOS")),
              window<maintenance::TfrmFilancaNaoGerado>()),
        runs(tool(Support, 4, 2, "spAtNotasImportacaoXML", QStringLiteral("AJ. NOTAS IMP. XML")),
             &maintenance::spAtNotasImportacaoXMLClick),
        runs(tool(Support, 4, 3, "spCopiaDBF", QStringLiteral("COPIA TABELA DBF")), &maintenance::spCopiaDBFClick),
        opens(tool(Support, 5, 1, "spSaldoProdRep", QStringLiteral("REP. SALDO PRODUTO")),
              window<maintenance::TfrmReprocessaProd>()),
        runs(tool(Support, 6, 1, "spCestNCM", QStringLiteral("AT. CEST PELO NCM (FDB)")), &maintenance::pAtualizaCEST),
        loginFileOnly(tool(Support, 7, 3, "spRegDelphiXHarbour", QStringLiteral("AMBIENTE XHARBOUR"))),
        loginFileOnly(builtin(Support, 8, 1, "spTaskBar", QStringLiteral("ESCONDER (TASK BAR)"))),
        loginFileOnly(opens(tool(Support, 8, 3, "spGeradoVersao", QStringLiteral("GERADOR DE VERSÕES"), LaunchKind::Guarded),
                            window<release::TfrmGeradorVersao>())),
        builtin(Support, 9, 1, "spConfFDB", QStringLiteral("CONF. ACESSO FDB")),
        builtin(Support, 9, 3, "spConfAcessoDBF", QStringLiteral("CONF. ACESSO DBF")),

        // The migration panel, from the top.
        tool(Migration, 1, 1, "spMigraHX", QStringLiteral("HX"), LaunchKind::Migration),
        tool(Migration, 2, 1, "spMigraTirk", QStringLiteral("TIRK [NFCE]"), LaunchKind::Migration),
        tool(Migration, 3, 1, "spMigraQuenvelNovo", QStringLiteral("SISTEMA QUENVEL - NOVO"), LaunchKind::Migration),
        builtin(Migration, 20, 1, "spCancMigra", QStringLiteral("NÃO MIGRAR DADOS")),
    };
    return table;
}

}  // namespace

// The function-local static is built once, on the first call, with initialisation guarded by the
// language. The reference stays valid for the program's lifetime, and so do the pointers
// findButton returns.
const std::vector<ButtonSpec>& toolButtons() {
    static const std::vector<ButtonSpec> table = buildTable();
    return table;
}

// A linear search over the table that returns the first entry with that object name, or nullptr
// when no entry has it.
const ButtonSpec* findButton(const QString& objectName) {
    for (const auto& entry : toolButtons())
        if (entry.objectName == objectName) return &entry;
    return nullptr;
}

}  // namespace kq::app
