// Each control kind made and kept up to date. Qt's own behaviour that Windows
// controls lack is switched off: mnemonic shortcuts (the layer's dialog manager
// handles Alt+letter), automatic radio groups and toggling (the program checks
// its radio buttons itself), and focus changes by click or Tab (the layer moves
// the focus, and the presentation follows it).
#include "win16/qt/controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "win16/dialog.h"
#include "win16/qt/disabled_look.h"
#include "win16/qt/handed_input.h"
#include "win16/qt/pictures.h"

namespace win16::qt {

namespace {

// The edit whose text is being handed in: the layer's answer (its text and its
// caret at the end) must not move the caret the user is typing at.
HWND editBeingHandedIn = 0;

// SS_BLACKFRAME and its kin: a rule or a box in one colour.
class FrameControl : public QWidget {
public:
    FrameControl(DWORD type, QWidget* parent) : QWidget(parent), type_(type) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor colour = type_ == SS_GRAYRECT || type_ == SS_GRAYFRAME     ? QColor(128, 128, 128)
                        : type_ == SS_WHITERECT || type_ == SS_WHITEFRAME ? QColor(255, 255, 255)
                                                                          : QColor(0, 0, 0);
        if (type_ == SS_BLACKRECT || type_ == SS_GRAYRECT || type_ == SS_WHITERECT) {
            painter.fillRect(rect(), colour);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRect(0, 0, width(), 1);
            painter.drawRect(0, height() - 1, width(), 1);
            painter.drawRect(0, 0, 1, height());
            painter.drawRect(width() - 1, 0, 1, height());
        }
    }

private:
    DWORD type_;
};

QString Text(const WindowView& view) { return QString::fromStdString(view.text); }

void SetButtonText(QAbstractButton* button, const WindowView& view) {
    button->setText(Text(view));
    // setText made the '&' letter a Qt shortcut; the underline stays without it.
    button->setShortcut(QKeySequence());
}

Qt::Alignment StaticAlignment(DWORD style) {
    switch (style & SS_TYPEMASK) {
        case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
        case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
        default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

void SetStaticText(QLabel* label, const WindowView& view) {
    // Rich text only where an '&' marks a mnemonic to underline: plain text is laid
    // out far more cheaply, and the progress dialog's percent changes all the time.
    if ((view.style & SS_NOPREFIX) || view.text.find('&') == std::string::npos) {
        // The percent is set after every step, most often to what it shows already.
        QString text = Text(view);
        if (label->textFormat() == Qt::PlainText && label->text() == text) return;
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else {
        label->setTextFormat(Qt::RichText);
        label->setText(MnemonicRichText(view.text));
    }
}

// Byte offsets of the layer's UTF-8 text as positions in Qt's UTF-16 text.
int Utf16Position(const std::string& utf8, int byteOffset) {
    if (byteOffset <= 0) return 0;
    size_t end = std::min(static_cast<size_t>(byteOffset), utf8.size());
    return static_cast<int>(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(end)).size());
}

QWidget* CreateEdit(const WindowView& view, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setFrame((view.style & WS_BORDER) != 0);
    edit->setReadOnly((view.style & ES_READONLY) != 0);
    if (view.style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    if (view.style & ES_CENTER) edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    if (view.style & ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typed text and input-method text alike arrive here as the whole new text.
    HWND handle = view.handle;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [handle](const QString& text) {
        editBeingHandedIn = handle;
        UserEditedText(handle, text.toStdString());
        editBeingHandedIn = 0;
        NoteInputHandedIn();
    });
    return edit;
}

QWidget* CreateButton(const WindowView& view, QWidget* parent) {
    QAbstractButton* button = nullptr;
    HWND handle = view.handle;
    if (view.kind == WindowKind::kPushButton) {
        auto* push = new QPushButton(parent);
        push->setAutoDefault(false);
        button = push;
    } else {
        if (view.kind == WindowKind::kRadioButton) {
            button = new QRadioButton(parent);
        } else {
            auto* box = new QCheckBox(parent);
            DWORD type = view.style & BS_TYPEMASK;
            box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            button = box;
        }
        button->setAutoExclusive(false);
        if (view.style & BS_LEFTTEXT) button->setLayoutDirection(Qt::RightToLeft);
    }
    QObject::connect(button, &QAbstractButton::clicked, button, [button, handle] {
        // Qt has toggled a radio button or check box already; only the layer
        // (the program, for plain radio buttons) may check it.
        WindowView now;
        if (button->isCheckable() && GetWindowView(handle, &now)) {
            QSignalBlocker blocker(button);
            button->setChecked(now.check == BST_CHECKED);
        }
        UserClickedControl(handle);
        NoteInputHandedIn();
    });
    return button;
}

QWidget* CreateStatic(const WindowView& view, QWidget* parent) {
    switch (view.kind) {
        case WindowKind::kStaticFrame: return new FrameControl(view.style & SS_TYPEMASK, parent);
        case WindowKind::kStaticIcon: {
            auto* label = new QLabel(parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        default: {
            auto* label = new QLabel(parent);
            label->setAlignment(StaticAlignment(view.style));
            DWORD type = view.style & SS_TYPEMASK;
            label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
            return label;
        }
    }
}

void UpdateText(QWidget* control, const WindowView& view) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (view.handle != editBeingHandedIn && edit->text() != Text(view)) edit->setText(Text(view));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        SetButtonText(button, view);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        // Qt takes a '&' in a group box title as a shortcut of its own; the
        // title shows without the mark instead.
        group->setTitle(WithoutMnemonic(view.text));
    } else if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && view.kind == WindowKind::kStaticText) {
        SetStaticText(label, view);
    }
}

void UpdateSelection(QWidget* control, const WindowView& view) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit == nullptr || view.handle == editBeingHandedIn) return;
    int start = Utf16Position(view.text, view.editSelectionStart);
    int end = Utf16Position(view.text, view.editSelectionEnd);
    if (start == end) {
        edit->setCursorPosition(end);
    } else {
        // The caret ends where the layer's selection ends.
        edit->setSelection(start, end - start);
    }
}

}  // namespace

QString WithoutMnemonic(const std::string& text) {
    QString result;
    QString source = QString::fromStdString(text);
    for (int i = 0; i < source.size(); ++i) {
        if (source[i] == u'&' && i + 1 < source.size()) ++i;
        result += source[i];
    }
    return result;
}

QChar MnemonicOf(const std::string& text) {
    QString source = QString::fromStdString(text);
    for (int i = 0; i + 1 < source.size(); ++i) {
        if (source[i] != u'&') continue;
        if (source[i + 1] != u'&') return source[i + 1];
        ++i;
    }
    return QChar();
}

QString MnemonicRichText(const std::string& text) {
    QString source = QString::fromStdString(text);
    QString result;
    for (int i = 0; i < source.size(); ++i) {
        if (source[i] == u'&' && i + 1 < source.size()) {
            ++i;
            if (source[i] == u'&') {
                result += QStringLiteral("&amp;");
            } else {
                result += QStringLiteral("<u>") + QString(source[i]).toHtmlEscaped() + QStringLiteral("</u>");
            }
        } else {
            result += QString(source[i]).toHtmlEscaped();
        }
    }
    return result;
}

QWidget* CreateControl(const WindowView& view, QWidget* parent) {
    QWidget* control = nullptr;
    switch (view.kind) {
        case WindowKind::kPushButton:
        case WindowKind::kRadioButton:
        case WindowKind::kCheckBox: control = CreateButton(view, parent); break;
        case WindowKind::kGroupBox: control = new QGroupBox(parent); break;
        case WindowKind::kEdit: control = CreateEdit(view, parent); break;
        case WindowKind::kStaticText:
        case WindowKind::kStaticIcon:
        case WindowKind::kStaticFrame: control = CreateStatic(view, parent); break;
        default: return nullptr;
    }
    control->setFocusPolicy(Qt::NoFocus);
    control->setProperty("win16_hwnd", static_cast<int>(view.handle));
    control->setProperty("win16_kind", static_cast<int>(view.kind));
    if (view.kind == WindowKind::kGroupBox || view.kind == WindowKind::kStaticText ||
        view.kind == WindowKind::kStaticFrame || view.kind == WindowKind::kStaticIcon) {
        // Windows' statics and group boxes take no clicks: the controls under
        // and beside them do.
        control->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return control;
}

void UpdateControl(QWidget* control, const WindowView& view, unsigned what, QPoint origin) {
    if (what & kChangedGeometry) {
        control->setGeometry(view.windowRect.left - origin.x(), view.windowRect.top - origin.y(),
                             view.windowRect.right - view.windowRect.left, view.windowRect.bottom - view.windowRect.top);
    }
    if (what & kChangedText) UpdateText(control, view);
    if (what & kChangedCheck) {
        if (auto* box = qobject_cast<QCheckBox*>(control); box != nullptr && box->isTristate()) {
            box->setCheckState(view.check == 2 ? Qt::PartiallyChecked : view.check ? Qt::Checked : Qt::Unchecked);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control); button != nullptr && button->isCheckable()) {
            QSignalBlocker blocker(button);
            button->setChecked(view.check == BST_CHECKED);
        }
    }
    if (what & kChangedStyle) {
        if (auto* push = qobject_cast<QPushButton*>(control)) push->setDefault(view.defaultButton);
    }
    // STM_SETICON tells of a new picture as a change of the text.
    if (what & (kChangedStyle | kChangedText)) {
        if (view.kind == WindowKind::kStaticIcon) {
            if (auto* label = qobject_cast<QLabel*>(control)) {
                const IconImage* icon = view.icon != 0 ? GetIconImage(view.icon) : nullptr;
                label->setPixmap(icon != nullptr ? QPixmap::fromImage(IconPicture(*icon)) : QPixmap());
            }
        }
    }
    if (what & kChangedEnabled) ShowControlEnabled(control, view.enabled);
    if (what & kChangedShown) control->setVisible(view.visible);
    if (what & kChangedSelection) UpdateSelection(control, view);
    if ((what & kChangedFocus) && view.focused) {
        if (qobject_cast<QAbstractButton*>(control) != nullptr) {
            // Windows always shows which button has the focus; Qt's style draws
            // its focus frame only for a focus that came from the keyboard.
            control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            control->setFocus(Qt::TabFocusReason);
        } else {
            control->setFocus(Qt::OtherFocusReason);
        }
    }
}

}  // namespace win16::qt
