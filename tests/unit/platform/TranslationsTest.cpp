/*
 * Checks that LoadQtChinese turns the standard buttons of Qt dialogs Chinese, and that a missing
 * or unreadable catalogue changes nothing. A successful load returns a translator that the test
 * must remove and delete, and it also changes the default locale. Both act on the whole program,
 * so the fixture undoes them after each test.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include "platform/Translations.h"

namespace {

// Installs the catalogue for one test and takes it away again, so the other tests of
// this program see Qt's English as before.
class ChineseQt : public ::testing::Test {
protected:
    void TearDown() override {
        // Still null when the test was skipped or the load failed. Otherwise the translator is
        // taken out of the application before it is deleted.
        if (translator_) {
            QCoreApplication::removeTranslator(translator_);
            delete translator_;
        }
        QLocale::setDefault(before_);
    }
    QTranslator* translator_ = nullptr;
    // A default-constructed QLocale copies the current default, here the one from before the test
    // loads anything.
    QLocale before_;
};

// which must be one of the buttons the box was built with, since button() returns null for others.
QString ButtonText(QMessageBox& box, QMessageBox::StandardButton which) { return box.button(which)->text(); }

TEST_F(ChineseQt, MessageBoxButtonsAreChineseWhateverTheSessionLanguage) {
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    if (!QFile::exists(catalogue)) GTEST_SKIP() << "qt6-translations-l10n is not installed";
    // The test runs under whatever language its session has (C, say): the catalogue is
    // chosen by name, not by the session.
    {
        // The inner block destroys this box before the load, so the Chinese texts below come from
        // a box built afterwards.
        QMessageBox english(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(ButtonText(english, QMessageBox::Yes), "&Yes") << "the English text before loading";
    }
    translator_ = LoadQtChinese();
    ASSERT_NE(translator_, nullptr);
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
    struct Case {
        QMessageBox::StandardButton button;
        const char* chinese;
    };
    for (const Case& c : {Case{QMessageBox::Yes, "是"}, Case{QMessageBox::No, "否"}, Case{QMessageBox::Ok, "确定"}}) {
        const QString text = ButtonText(box, c.button);
        // Looks for the word only, because a button's text may also carry a shortcut mark, like
        // the & in &Yes.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.chinese))) << text.toStdString();
    }
    EXPECT_TRUE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text().contains(
        QStringLiteral("取消")));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
}

TEST_F(ChineseQt, MissingOrGarbledCatalogueLeavesQtEnglish) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_EQ(LoadQtChinese(empty.path()), nullptr) << "no catalogue in the folder";
    QFile garbage(empty.filePath("qtbase_zh_CN.qm"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a catalogue at all");
    garbage.close();
    EXPECT_EQ(LoadQtChinese(empty.path()), nullptr) << "a file that is no catalogue";
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes);
    // Checked after both failed loads, so neither may have left a translator installed.
    EXPECT_EQ(ButtonText(box, QMessageBox::Yes), "&Yes");
}

}  // namespace
