// fMain's actions, menu bar and quick bar, made once at start-up from the command table, and
// UpdateActions, which keeps their enabled and checked states.
#include "app/fMain.h"

#include "app/cCommand.h"
#include "app/mSettings.h"
#include "view/mResources.h"
#include "view/ucCanvas.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMimeData>

#include <optional>

namespace {

QString WithoutMnemonics(QString text) {
    return text.remove(QLatin1Char('&'));
}

bool ClipboardHasImage() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

} // namespace

void fMain::BuildActions() {
    QMenuBar* bar = menuBar();
    // A menu path's menu, made on first use: a top-level menu on the bar, the others in
    // their parent in the order the table names them.
    const auto menuOf = [this, bar](const QString& path) {
        const auto find = [this, bar](const QString& p, const auto& self) -> QMenu* {
            const QString key = WithoutMnemonics(p);
            if (QMenu* m = m_menus.value(key)) return m;
            const qsizetype cut = p.lastIndexOf(QLatin1Char('/'));
            QMenu* m = new QMenu(p.mid(cut + 1), bar);
            if (cut < 0)
                bar->addMenu(m);
            else
                self(p.left(cut), self)->addMenu(m);
            m_menus.insert(key, m);
            return m;
        };
        return find(path, find);
    };

    QHash<QString, QActionGroup*> groups;
    for (const cCommand& c : Commands()) {
        QMenu* menu = c.Menu ? menuOf(QString::fromUtf8(c.Menu)) : nullptr;
        if (!c.Name) {
            m_actions.push_back(menu->addSeparator());
            continue;
        }
        const QString caption = QString::fromUtf8(c.Caption);
        QAction* action = menu ? menu->addAction(caption) : new QAction(caption, this);
        action->setObjectName(QString::fromUtf8(c.Name));
        if (c.Shortcut) action->setShortcut(QKeySequence(QString::fromUtf8(c.Shortcut)));
        action->setCheckable(c.Checked || c.Setting);
        // Optional: before a picture is there, no Colors item is checked.
        if (c.Group) {
            QActionGroup*& group = groups[QString::fromUtf8(c.Group)];
            if (!group) group = new QActionGroup(this);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            group->addAction(action);
        }
        if (c.Setting) {
            bool on = c.SettingDefault;
            mSettings::LoadOption(c.Setting, on);
            m_options[c.Setting] = on;
        }
        connect(action, &QAction::triggered, this, [this, &c] { RunCommand(c); });
        addAction(action); // its shortcut works with the menu bar hidden (full screen)
        m_actions.push_back(action);
    }

    m_quick->BuildToolbar(mResources::Bitmap(mResources::kTbQuick), mResources::kMaskColor, 16,
                          QStringLiteral("NNN|NN|OO|NNN|C|NN|NNN|NNN|NN"));
    for (const cCommand& c : Commands())
        if (c.Button)
            m_quick->SetTooltip(c.Button - 1, c.Tip
                                                  ? QString::fromUtf8(c.Tip)
                                                  : WithoutMnemonics(QString::fromUtf8(c.Caption)));
    m_quick->Refresh();
    connect(m_quick, &ucToolbar::ButtonClick, this, [this](int index, int, int) {
        for (std::size_t i = 0; i < Commands().size(); ++i)
            if (Commands()[i].Button == index) m_actions[i]->trigger();
    });

    // Paste follows the clipboard; opening the Edit menu asks it again, for a clipboard that
    // changed without telling.
    m_clipboardImage = ClipboardHasImage();
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        m_clipboardImage = ClipboardHasImage();
        UpdateActions();
    });
    if (QMenu* edit = Menu(QStringLiteral("Edit")))
        connect(edit, &QMenu::aboutToShow, this, [this] {
            m_clipboardImage = ClipboardHasImage();
            UpdateActions();
        });
}

void fMain::RunCommand(const cCommand& c) {
    if (!c.AtOnce && WaitsForOpening([this, &c] {
            if (!c.Enabled || c.Enabled(*this)) RunCommand(c);
        }))
        return;
    // A command that may change the picture (in a dialog too) holds the canvas while it runs.
    std::optional<ucCanvas::cHold> hold;
    if (!c.ViewOnly) {
        hold.emplace(*m_canvas);
        StopAnimation(true);
    }
    if (c.Setting) {
        bool& on = m_options[c.Setting];
        on = !on;
        mSettings::SaveOption(c.Setting, on);
    }
    if (c.Step) RunMenuStep(c.Step);
    if (c.Browser) RunBrowser(c.Browser);
    if (c.Run) c.Run(*this);
    UpdateActions();
}

void fMain::UpdateActions() {
    const std::vector<cCommand>& table = Commands();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const cCommand& c = table[i];
        if (!c.Name) continue;
        QAction* action = m_actions[i];
        const bool enabled = !c.Enabled || c.Enabled(*this);
        action->setEnabled(enabled);
        if (c.Checked) action->setChecked(c.Checked(*this));
        if (c.Setting) action->setChecked(Option(c.Setting));
        if (c.Label) {
            const std::string text = c.Label(*this);
            action->setVisible(!text.empty());
            action->setText(QString::fromStdString(text));
            if (!c.Menu) m_quick->SetTooltip(c.Button - 1, QString::fromStdString(text));
        }
        if (c.Button) {
            m_quick->EnableButton(c.Button, enabled);
            if (action->isCheckable()) m_quick->CheckButton(c.Button, action->isChecked());
        }
    }
    // A submenu is disabled when none of its items is enabled.
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        if (!it.key().contains(QLatin1Char('/'))) continue;
        bool any = false;
        for (const QAction* a : it.value()->actions())
            any = any || (!a->isSeparator() && a->isEnabled());
        it.value()->menuAction()->setEnabled(any);
    }
}

QAction* fMain::Action(std::string_view Name) const {
    const std::vector<cCommand>& table = Commands();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].Name && Name == table[i].Name) return m_actions[i];
    return nullptr;
}

QMenu* fMain::Menu(const QString& Path) const {
    return m_menus.value(Path);
}

bool fMain::Option(std::string_view Key) const {
    const auto it = m_options.find(Key);
    return it != m_options.end() && it->second;
}
