// AnswerFileDialog: answers the next file dialog a window test opens as a user would, the name
// typed and the type chosen (typeFirst: the type before the name), then accepted.
//
//   std::unique_ptr<cModalAnswer> answer(AnswerFileDialog(path, "GIF"));
//   window.SaveAs();
#pragma once

#include "io/mDialogEx.h"
#include "tests/cModalAnswer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

inline cModalAnswer* AnswerFileDialog(const QString& name, const QString& typeCaption = {},
                                      bool typeFirst = false) {
    return new cModalAnswer([name, typeCaption, typeFirst](QWidget*) {
        QFileDialog* dialog = mDialogEx::CurrentDialog();
        if (!dialog || !dialog->isVisible()) return false;
        // Typed as a user types it.
        QLineEdit* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const auto type = [&] {
            QApplication::setActiveWindow(dialog);
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, name);
        };
        if (!typeFirst) type();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < types->count() && !typeCaption.isEmpty(); ++i)
            if (types->itemText(i).startsWith(typeCaption + QStringLiteral(" ("))) {
                // As a user's choice in the type box arrives.
                types->setCurrentIndex(i);
                emit types->activated(i);
                emit types->textActivated(types->itemText(i));
            }
        if (typeFirst) type();
        QMetaObject::invokeMethod(dialog, "accept");
        return true;
    });
}
