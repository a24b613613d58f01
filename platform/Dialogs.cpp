#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <utility>

#include "platform/QtDialogs.h"

namespace {

Dialogs* installed = nullptr;

QWidget* Parent() { return QApplication::activeWindow(); }

QString Title() { return kApplicationTitle; }

// The folder of the last file chosen in either dialog, and of the last one saved.
QString& LastFolder() {
    static QString folder;
    return folder;
}
QString& SavedFolder() {
    static QString folder;
    return folder;
}

void RememberFolderOf(const QString& file) { LastFolder() = QFileInfo(file).absolutePath(); }

// A dialog made on the heap and watched while it runs: should its parent window be
// deleted meanwhile, Qt deletes the dialog with it and the caller sees a cancel instead
// of a dialog object that is gone.
template <typename D>
class Guarded {
public:
    template <typename... A>
    explicit Guarded(A&&... args) : dialog_(new D(std::forward<A>(args)...)) {}
    ~Guarded() { delete dialog_.data(); }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    D* operator->() const { return dialog_.data(); }
    D* get() const { return dialog_.data(); }
    // The dialog's result, or Rejected when the dialog went while it ran.
    int exec() {
        const int result = dialog_->exec();
        return dialog_ ? result : int(QDialog::Rejected);
    }

private:
    QPointer<D> dialog_;
};

}  // namespace

Dialogs& Dialogs::Current() {
    static QtDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

void Dialogs::Install(Dialogs* dialogs) { installed = dialogs; }

QString MessageText(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString ApplyDefaultExtension(const QString& name, const QString& selectedFilter, const QString& defaultExt) {
    if (name.isEmpty()) return name;
    if (name.endsWith(QLatin1Char('.'))) return name.left(name.size() - 1);
    if (!QFileInfo(name).suffix().isEmpty()) return name;

    QString ext;
    // "JPEG Image File (*.jpg)": the extension of the filter's single pattern.
    static const QRegularExpression patterns(QStringLiteral("\\(([^)]*)\\)"));
    const QRegularExpressionMatch m = patterns.match(selectedFilter);
    const QStringList list =
        (m.hasMatch() ? m.captured(1) : selectedFilter).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (list.size() == 1 && list.first().startsWith(QLatin1String("*."))) {
        const QString candidate = list.first().mid(2);
        if (!candidate.isEmpty() && !candidate.contains(QLatin1Char('*')) &&
            !candidate.contains(QLatin1Char('?')))
            ext = candidate;
    }
    if (ext.isEmpty()) ext = defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt;
    if (ext.isEmpty()) return name;
    return name + QLatin1Char('.') + ext;
}

QFont DialogFont(const TFont& font) {
    QFont f(font.Name);
    if (font.Height > 0) f.setPointSizeF(font.Height * 72.0 / 96.0);
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    return f;
}

TFont FontFromDialog(const QFont& font, TColor color) {
    TFont t;
    t.Name = font.family();
    if (font.pointSizeF() > 0)
        t.Height = int(std::lround(font.pointSizeF() * 96.0 / 72.0));
    else if (font.pixelSize() > 0)
        t.Height = font.pixelSize();
    t.Color = color;
    t.Style = 0;
    if (font.bold()) t.Style |= fsBold;
    if (font.italic()) t.Style |= fsItalic;
    if (font.underline()) t.Style |= fsUnderline;
    if (font.strikeOut()) t.Style |= fsStrikeOut;
    return t;
}

QString PicturesFolder() {
    // As xdg-user-dir PICTURES: the configured folder when it is there, else home.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

QString SaveStartFolder() { return LastFolder().isEmpty() ? PicturesFolder() : LastFolder(); }

QString OpenStartFolder() {
    if (!SavedFolder().isEmpty()) return SavedFolder();
    return SaveStartFolder();
}

void ForgetDialogFolders() {
    LastFolder().clear();
    SavedFolder().clear();
}

void QtDialogs::Message(const QString& text) {
    Guarded<QMessageBox> box(QMessageBox::Information, Title(), MessageText(text), QMessageBox::Ok, Parent());
    box->setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::Question(const QString& text, const QString& caption) {
    Guarded<QMessageBox> box(QMessageBox::Question, caption.isEmpty() ? Title() : caption, MessageText(text),
                             QMessageBox::Yes | QMessageBox::No, Parent());
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::SaveFileName(const QString& filter, const QString& defaultExt,
                                               const QString& defaultName) {
    const QString start =
        QFileInfo(defaultName).isAbsolute() ? defaultName : QDir(SaveStartFolder()).filePath(defaultName);
    Guarded<QFileDialog> dialog(Parent(), QString(), start, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog: a desktop's native one speaks the session's language, not Chinese.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The program asks about overwriting itself, and only for some file types.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    const QString name =
        ApplyDefaultExtension(dialog->selectedFiles().first(), dialog->selectedNameFilter(), defaultExt);
    RememberFolderOf(name);
    SavedFolder() = LastFolder();
    return name;
}

std::optional<QString> QtDialogs::OpenFileName(const QString& filter) {
    Guarded<QFileDialog> dialog(Parent(), QString(), OpenStartFolder(), filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    const QString name = dialog->selectedFiles().first();
    RememberFolderOf(name);
    return name;
}

std::optional<TColor> QtDialogs::Color(TColor initial) {
    Guarded<QColorDialog> dialog(QColor::fromRgb(ToQRgb(initial)), Parent());
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor chosen = dialog->selectedColor();
    if (!chosen.isValid()) return std::nullopt;
    return RGB(chosen.red(), chosen.green(), chosen.blue());
}

std::optional<TFont> QtDialogs::Font(const TFont& initial) {
    // A family that is not installed (Arial on most Linux systems) would make the dialog
    // fall back to a default face and lose the style; show the face that is really used.
    QFont start = DialogFont(initial);
    const QString shownFamily =
        QFontDatabase::hasFamily(initial.Name) ? initial.Name : QFontInfo(start).family();
    start.setFamily(shownFamily);
    Guarded<QFontDialog> guarded(start, Parent());
    QFontDialog& dialog = *guarded.get();
    // Our own widget dialog: the colour button goes into its layout.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    TColor color = initial.Color;
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* button = new QPushButton(QStringLiteral("颜色..."), &dialog);
        auto showColor = [button, &color] {
            QPixmap swatch(16, 16);
            swatch.fill(QColor::fromRgb(ToQRgb(color)));
            button->setIcon(QIcon(swatch));
        };
        showColor();
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &color, showColor] {
            const QColor chosen = QColorDialog::getColor(QColor::fromRgb(ToQRgb(color)), &dialog);
            if (!chosen.isValid()) return;
            color = RGB(chosen.red(), chosen.green(), chosen.blue());
            showColor();
        });
        grid->addWidget(button, grid->rowCount(), 0);
    }
    if (guarded.exec() != QDialog::Accepted) return std::nullopt;
    TFont chosen = FontFromDialog(dialog.selectedFont(), color);
    // The face was left as it was: keep the name the program asked for.
    if (chosen.Name == shownFamily) chosen.Name = initial.Name;
    return chosen;
}
