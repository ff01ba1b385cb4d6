/*
 * Puts a payment-modality form over a query that is already open and in insert state, so a derived
 * test can work on the new row's fields through f() at once. Each layer needs the one before it:
 * the fixture rows, the Data_Base connection, the query with its data source, then the form.
 * TearDown takes them down in reverse.
 */
#pragma once
// The payment-modality screen over an instruction being inserted (the title-modality query in
// cached updates, CNAB 240 layout), on a schema holding the rows of the test's own fixture script.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestDatabase.h"

#include "database/Database.h"
#include "module/payables/InstrucoesPagamento.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <memory>

namespace quira::test {

class ModalidadeTelaTest : public ui::test::UiTest {
protected:
    explicit ModalidadeTelaTest(const char* fixture) : fixture_(fixture) {}

    void SetUp() override
    {
        UiTest::SetUp();
        database::registerPackages();
        banco_ = createTestDatabase(TestContent::Schema);
        banco_->session().executeScript(QString::fromUtf8(fixture_));
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->Attach(&banco_->session());
        q_ = new db::Query;
        q_->SetDatabaseName(QStringLiteral("Data_Base"));
        q_->SQL().SetText(SqlTituloModalidade());
        // The parameter is bound before Open; the row under test comes from Insert, not from this
        // key.
        q_->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(0);
        q_->SetCachedUpdates(true);
        ds_ = new db::DataSource(q_);
        ds_->SetDataSet(q_);
        q_->Open();
        q_->Insert();
        tela_ = ui::TForm::Create<TF_Titulo_Pagar_Detalhe_Modalidade>(nullptr, ds_, nullptr);
        tela_->MainTable = q_;
        tela_->leiaute_pagfor = QStringLiteral("CNAB 240");
    }
    void TearDown() override
    {
        // Still null when SetUp stopped early. The form goes before the query it points to through
        // MainTable.
        if (tela_)
            tela_->Free();
        delete q_;
        base_.reset();
        banco_.reset();
        UiTest::TearDown();
    }
    db::Field* f(const char* nome) { return q_->FieldByName(QString::fromLatin1(nome)); }

    ui::TScopedDialogs dialogos;
    std::unique_ptr<TestDatabase> banco_;
    std::unique_ptr<db::Database> base_;
    db::Query* q_ = nullptr;
    db::DataSource* ds_ = nullptr;
    TF_Titulo_Pagar_Detalhe_Modalidade* tela_ = nullptr;

private:
    // Only the pointer is kept, so the script text must still exist when SetUp runs.
    const char* fixture_;
};

} // namespace quira::test
