// The switch key taken from option.ini, the message when it cannot be had, and the
// settings menu's autostart item.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "SurfaceFixture.h"
#include "platform/Autostart.h"
#include "platform/HotKey.h"

namespace {

// Checks the switch key and the autostart menu item by rebuilding the program's forms over
// settings prepared in temporary folders. The key tests turn hot-key test mode on before the first
// toolbar exists, write option.ini between a stop and a start, then look at the toolbar's key, the
// recorded messages and what a simulated press does. The autostart tests point XDG_CONFIG_HOME at
// a folder of their own before the forms are built, so the entry is written and looked up there.
class SwitchKeyTest : public SurfaceFixture {
protected:
    // Test mode comes first because the base SetUp already builds and shows a toolbar.
    void SetUp() override {
        SetHotKeyTestMode(true);
        SurfaceFixture::SetUp();
    }
    // The registrations belong to the process, so a key still held by kOtherProgram after a failed
    // ASSERT is freed here, before the next test.
    void TearDown() override {
        SurfaceFixture::TearDown();
        UnregisterHotKey(kOtherProgram);
        SetHotKeyTestMode(false);
    }
    // Restarts the program with this option.ini.
    void RestartWith(const QByteArray& ini) {
        // Truncate drops the previous case's text, and the file is closed before the start so that
        // its bytes are on disk when the new forms read it.
        StopProgram();
        QFile file(iniDir_.filePath(QStringLiteral("option.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        file.close();
        // Cleared here, Messages() holds only what this start says; the processEvents call lets
        // queued work run before the caller counts.
        dialogs.ClearRecords();
        StartProgram();
        QCoreApplication::processEvents();
    }
    // Another registration in this process stands for another program holding the key.
    static constexpr int kOtherProgram = 4000;
};

TEST_F(SwitchKeyTest, KeyFromOptionIniSwitchesAndTheOldOneIsFree) {
    struct Case {
        const char* ini;
        KeyCombination key;
    };
    // Without a hotkey line the key is Alt+F8. Ctrl+F9 must come out as MOD_CONTROL with 120, and
    // two modifiers are joined with a bitwise or.
    for (const Case& c : {Case{"[option]\n", {MOD_ALT, VK_F8}}, Case{"[option]\nhotkey=Ctrl+F9\n", {MOD_CONTROL, 120}},
                          Case{"[option]\nhotkey=Ctrl+Shift+P\n", {MOD_CONTROL | MOD_SHIFT, 'P'}}}) {
        SCOPED_TRACE(c.ini);
        RestartWith(c.ini);
        EXPECT_EQ(MainToolbar->SwitchKey, c.key);
        EXPECT_TRUE(dialogs.Messages().isEmpty());
        // The toolbar holds exactly this key: another may not have it, Alt+F8 is free otherwise.
        EXPECT_FALSE(RegisterHotKey(kOtherProgram, c.key.modifiers, c.key.vk, {}));
        // In the first case Alt+F8 is the toolbar's own key, so it cannot be free. In the others
        // the trial registration is released at once, or it would hold the key in the next round.
        if (!(c.key == KeyCombination{MOD_ALT, VK_F8})) {
            EXPECT_TRUE(RegisterHotKey(kOtherProgram, MOD_ALT, VK_F8, {}));
            UnregisterHotKey(kOtherProgram);
        }
        SimulateHotKey(MainToolbar->HotKeyId);
        EXPECT_TRUE(MainToolbar->PointerOn);
        SimulateHotKey(MainToolbar->HotKeyId);
        FlushDeletes();
        EXPECT_FALSE(MainToolbar->PointerOn);
        // The help names the key in use.
        MainToolbar->N9->trigger();
        ASSERT_FALSE(dialogs.Messages().isEmpty());
        EXPECT_TRUE(dialogs.Messages().last().contains(HotKeyText(c.key) + QStringLiteral(":    启动或关闭电子教鞭 （可在 option.ini 中用 hotkey= 更改")))
            << dialogs.Messages().last().toStdString();
    }
}

TEST_F(SwitchKeyTest, AKeyHeldElsewhereIsExplainedOncePerRunNamingTheKey) {
    for (const char* ini : {"[option]\n", "[option]\nhotkey=Ctrl+F9\n"}) {
        SCOPED_TRACE(ini);
        // The toolbar's key outlives its window in this process; let it go first.
        const int toolbarKey = MainToolbar->HotKeyId;
        // The id was read while the toolbar existed. In the first round the toolbar itself holds
        // Alt+F8, so the other registration could not succeed before this release.
        StopProgram();
        UnregisterHotKey(toolbarKey);
        const KeyCombination held = QByteArray(ini).contains("Ctrl") ? KeyCombination{MOD_CONTROL, 120}
                                                                     : KeyCombination{MOD_ALT, VK_F8};
        ASSERT_TRUE(RegisterHotKey(kOtherProgram, held.modifiers, held.vk, {}));
        RestartWith(ini);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        const QString message = dialogs.Messages().first();
        EXPECT_TRUE(message.startsWith(HotKeyText(held) + QStringLiteral(" 已被其他程序占用"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("pemblo --toggle")));
        EXPECT_TRUE(message.contains(QStringLiteral("hotkey=")));
        // Every switch-off shows the toolbar and tries again; the teacher is not told again.
        SwitchOn();
        MainToolbar->StartButtonClick();
        FlushDeletes();
        QCoreApplication::processEvents();
        // The records were not cleared after the start, so the one message is still the first one.
        EXPECT_EQ(dialogs.Messages().size(), 1);
        UnregisterHotKey(kOtherProgram);
    }
}

TEST_F(SwitchKeyTest, AKeyThatCannotServeIsRefusedInWordsAndAltF8Kept) {
    // A letter without a modifier, two combinations in one value, Alt+Space and a word that names
    // no key: the message must quote each as written.
    for (const char* written : {"P", "Ctrl+F9, Ctrl+F10", "Alt+Space", "gibberish"}) {
        SCOPED_TRACE(written);
        RestartWith(QByteArray("[option]\nhotkey=") + written + "\n");
        EXPECT_EQ(MainToolbar->SwitchKey, (KeyCombination{MOD_ALT, VK_F8}));
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_TRUE(dialogs.Messages().first().contains(QStringLiteral("hotkey=") + QString::fromLatin1(written)))
            << dialogs.Messages().first().toStdString();
        EXPECT_TRUE(dialogs.Messages().first().contains(QStringLiteral("Alt+F8")));
        SimulateHotKey(MainToolbar->HotKeyId);
        EXPECT_TRUE(MainToolbar->PointerOn) << "Alt+F8 still switches";
        SimulateHotKey(MainToolbar->HotKeyId);
        FlushDeletes();
    }
}

// The entry goes to a configuration folder of the test's own.
class AutostartItemTest : public SurfaceFixture {
protected:
    // The variable is set before the base builds the toolbar, whose item then starts from an empty
    // folder. hadConfig_ is kept apart because qgetenv returns an empty array both for an unset
    // variable and for an empty one.
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        SurfaceFixture::SetUp();
    }
    void TearDown() override {
        SurfaceFixture::TearDown();
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString Entry() const { return config_.filePath(QStringLiteral("autostart/org.pemblo.Pemblo.desktop")); }
    QTemporaryDir config_;
    QByteArray oldConfig_;
    bool hadConfig_ = false;
};

TEST_F(AutostartItemTest, ItemWritesAndRemovesTheEntryAndShowsWhetherItIsThere) {
    QAction* item = MainToolbar->N28;
    EXPECT_EQ(item->text(), QStringLiteral("开机时自动启动"));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(MainToolbar->PopupMenu1->actions().contains(item));

    item->trigger();
    ASSERT_TRUE(QFileInfo(Entry()).isFile());
    EXPECT_TRUE(item->isChecked());
    QFile file(Entry());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The newline closes the match, so nothing may follow the program's path on the Exec line.
    EXPECT_TRUE(text.contains("Exec=" + Autostart::ExecArgument(QCoreApplication::applicationFilePath()).toUtf8() +
                              "\n"));
    file.close();

    item->trigger();
    EXPECT_FALSE(QFile::exists(Entry()));
    EXPECT_FALSE(item->isChecked());

    // Made or removed outside the program: the menu shows it when it opens, and a new
    // start shows it from the first.
    ASSERT_TRUE(Autostart::Set(true, "/usr/bin/pemblo", nullptr));
    // Raises the menu's signal without popping it up. The last trigger left the item off, so a
    // check mark now can only come from looking at the folder again.
    QMetaObject::invokeMethod(MainToolbar->PopupMenu1, "aboutToShow");
    EXPECT_TRUE(item->isChecked());
    StopProgram();
    StartProgram();
    EXPECT_TRUE(MainToolbar->N28->isChecked());
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_F(AutostartItemTest, AnEntryThatCannotBeWrittenIsSaidAndTheItemStaysOff) {
    // A plain file where the autostart folder should be.
    QFile blocker(config_.filePath(QStringLiteral("autostart")));
    // Opening for writing creates the file, and no folder of the same name can then be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MainToolbar->N28->trigger();
    // Triggering a checkable action flips its mark, so an unchecked item means the failure put it
    // back.
    EXPECT_FALSE(MainToolbar->N28->isChecked());
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages().first().startsWith(QStringLiteral("无法设置开机自动启动")));
}

}  // namespace
