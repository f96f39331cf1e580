#include "io/mDialogEx.h"

#include "io/fDialogEx.h"
#include "io/mFileFilter.h"
#include "io/mText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>

#include <vector>

namespace mDialogEx {

namespace {

QFileDialog* g_dialog = nullptr;

// "Caption (patterns)" for Qt, which reads the patterns from the last parentheses and, with
// the details hidden, shows what stands before them: the caption as the filter text has it.
QStringList NameFilters(const std::vector<std::string>& fields) {
    QStringList filters;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        QString patterns = QString::fromStdString(fields[i + 1]);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QString::fromStdString(fields[i]) + QStringLiteral(" (") + patterns +
                       QLatin1Char(')');
    }
    return filters;
}

QLineEdit* NameBox(QFileDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// The 0-based type chosen. With the details hidden Qt 6.4 reports the chosen filter as the
// type box shows it, so the box's own position is asked first.
int SelectedType(QFileDialog& dialog, const QStringList& nameFilters) {
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        return types->currentIndex();
    return int(nameFilters.indexOf(dialog.selectedNameFilter()));
}

// Save as writes exactly the file it named and asked about: before Qt's own accept looks at
// the name (and asks whether to replace the file), a typed extension of a type written
// chooses that type, and a name without one gets the chosen type's (mFileFilter::NameToSave).
class cFileDialog : public QFileDialog {
  public:
    cFileDialog(QWidget* Owner, const QString& Title, std::string Filter)
        : QFileDialog(Owner, Title), m_filter(std::move(Filter)) {}

    void accept() override {
        QLineEdit* box = NameBox(*this);
        auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        const QString typed = box ? box->text().trimmed() : QString();
        // A folder typed is entered, not saved to.
        if (acceptMode() == AcceptSave && types && !typed.isEmpty() &&
            !QFileInfo(directory(), typed).isDir()) {
            int type = types->currentIndex();
            const QString name = QString::fromStdString(
                mFileFilter::NameToSave(m_filter, typed.toStdString(), type));
            // Set on the box alone: a type chosen through Qt would rewrite the typed name.
            types->setCurrentIndex(type);
            box->setText(name);
        }
        QFileDialog::accept();
    }

  private:
    std::string m_filter;
};

} // namespace

QFileDialog* CurrentDialog() {
    return g_dialog;
}

QString ShowFileDialog(QWidget* Owner, const QString& sInitial, const QString& sFilter,
                       int& FilterIndex, const QString& sTitle, bool bOpenMode, fDialogEx* Preview,
                       QString& FileExt) {
    const std::string filter = sFilter.toStdString();
    const std::vector<std::string> fields = mText::Split(filter, '|');
    const QStringList nameFilters = NameFilters(fields);
    if (!sInitial.isEmpty() && FilterIndex == 0)
        FilterIndex = mFileFilter::FilterIndexFromFileName(filter, sInitial.toStdString());
    // An extension that names no type starts on the first.
    if (FilterIndex < 1 || FilterIndex > nameFilters.size()) FilterIndex = 1;

    cFileDialog dialog(Owner, sTitle, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(bOpenMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(bOpenMode ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(nameFilters.value(FilterIndex - 1));
    const auto selectedPattern = [&] {
        return QString::fromStdString(
            mFileFilter::PatternOf(filter, SelectedType(dialog, nameFilters)));
    };
    if (!sInitial.isEmpty()) dialog.selectFile(sInitial);
    if (!bOpenMode)
        dialog.setDefaultSuffix(
            QString::fromStdString(mFileFilter::ExtensionOf(selectedPattern().toStdString()))
                .mid(1));

    QWidget* previousParent = nullptr;
    if (Preview) {
        previousParent = Preview->parentWidget();
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(Preview, 0, grid->columnCount(), grid->rowCount(), 1);
        Preview->ShowJPEGOptions(!bOpenMode &&
                                 mFileFilter::TakesQuality(selectedPattern().toStdString()));
        Preview->show();
        // The file the dialog starts on is previewed as a later selection would be.
        if (!sInitial.isEmpty()) Preview->LoadPreview(sInitial);
        QObject::connect(&dialog, &QFileDialog::currentChanged, Preview, &fDialogEx::LoadPreview);
        QObject::connect(&dialog, &QFileDialog::directoryEntered, Preview, [&dialog, Preview] {
            if (QLineEdit* name = NameBox(dialog)) name->clear();
            Preview->ClearPreview();
        });
    }
    if (!bOpenMode) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&] {
            QLineEdit* box = NameBox(dialog);
            const QString typed = box ? box->text() : QString();
            const QString cut =
                QString::fromStdString(mFileFilter::CutTypedExtension(typed.toStdString()));
            const QString pattern = selectedPattern();
            const QString ext =
                QString::fromStdString(mFileFilter::ExtensionOf(pattern.toStdString()));
            if (!ext.isEmpty()) dialog.setDefaultSuffix(ext.mid(1));
            // A file the list still holds selected (chosen by the name under the old type)
            // would be saved instead of the name now in the box.
            for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
                if (view->selectionModel()) view->selectionModel()->clearSelection();
            if (box) box->setText(cut);
            if (Preview) Preview->ShowJPEGOptions(mFileFilter::TakesQuality(pattern.toStdString()));
        });
    }

    // The list's size, type and date whole (as wide as they come), the name taking the rest.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }

    // Centred on the screen with the pane beside the list.
    dialog.adjustSize();
    if (const QScreen* screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }

    g_dialog = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    g_dialog = nullptr;
    const QString pattern = selectedPattern();
    FileExt = pattern;
    FilterIndex = SelectedType(dialog, nameFilters) + 1;
    if (Preview) {
        Preview->hide();
        Preview->setParent(previousParent);
    }
    if (!accepted || dialog.selectedFiles().isEmpty()) return {};

    QString result = dialog.selectedFiles().first();
    const QString ext = QString::fromStdString(mFileFilter::ExtensionOf(pattern.toStdString()));
    if (!QFileInfo(result).fileName().contains(QLatin1Char('.')) && !ext.isEmpty()) result += ext;
    return result;
}

} // namespace mDialogEx
