#include "PhysicalTab.h"

#include "tankform/frmTank.h"
#include "tankform/rules/Choices.h"

#include "session/Session.h"
#include "platform/ui/Help.h"
#include "platform/ui/LineSelection.h"
#include "platform/ui/Twips.h"

#include <QScopedValueRollback>

namespace tankform {

using physical::FieldDef;
using physical::FieldKind;

namespace {
constexpr int kFrameLeft = 120, kFrameTop = 120, kFrameWidth = 11000, kFrameHeight = 5400;
constexpr int kColumnLeft[2] = {120, 5600};
constexpr int kLabelWidth = 2700, kFieldWidth = 2300;
} // namespace

PhysicalTab::PhysicalTab(frmTank &f, QWidget *page) : form(f)
{
    for (const QString &name : {QStringLiteral("fraVFRT"), QStringLiteral("fraHT"), QStringLiteral("fraIFRT"),
                                QStringLiteral("fraEFRT")})
        buildFrame(name, page);
    fraVFRT = frame(QStringLiteral("fraVFRT"));
    fraHT = frame(QStringLiteral("fraHT"));
    fraIFRT = frame(QStringLiteral("fraIFRT"));
    fraEFRT = frame(QStringLiteral("fraEFRT"));
    button(QStringLiteral("cmdSpecFitIT"))->Click = [this] { cmdSpecFitIT_Click(); };
    button(QStringLiteral("cmdSpecFitET"))->Click = [this] { cmdSpecFitET_Click(); };
    auto *note = new ui::Label(page, QStringLiteral("lblDefaultNote"),
                               QStringLiteral("* If blank, value will be calculated using default methodology based "
                                              "on previously entered information."));
    note->setWordWrap(true);
    ui::place(note, kFrameLeft, kFrameTop + kFrameHeight + 60, kFrameWidth, 480);
    checks.connectFields();
    floating.connectFields();
}

void PhysicalTab::buildFrame(const QString &frameName, QWidget *page)
{
    auto *fra = new ui::Frame(page, frameName, physical::frameCaption(frameName));
    ui::place(fra, kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
    fra->setVisible(false);
    m_controls.insert(frameName, fra);
    for (const FieldDef &d : physical::typeFrameFields()) {
        if (d.frame != frameName)
            continue;
        const int left = kColumnLeft[d.column];
        if (d.kind == FieldKind::Heading) {
            auto *h = new ui::Label(fra, QStringLiteral("Label%1").arg(d.labelIndex), d.caption);
            ui::place(h, left, d.top, kLabelWidth + kFieldWidth, 240);
            // Headings are drawn in the active title's colour, as the style gives it.
            h->setForegroundRole(QPalette::Highlight);
            form.Label[d.labelIndex] = h;
            continue;
        }
        if (d.kind == FieldKind::Button) {
            auto *b = new ui::CommandButton(fra, d.name, d.caption);
            ui::place(b, left + kLabelWidth + 60, d.top, kFieldWidth, 360);
            m_controls.insert(d.name, b);
            continue;
        }
        QWidget *control = nullptr;
        if (d.kind == FieldKind::Entry) {
            auto *box = new ui::TextBox(fra, d.name);
            box->setMaxLength(d.maxLength);
            box->setAlignment(Qt::AlignRight);
            box->setDataSource(form.datTank, d.target);
            control = box;
        } else {
            auto *c = new ui::ComboBox(fra, d.name,
                                       d.kind == FieldKind::EditableChoice ? ui::ComboBox::DropDownCombo
                                                                            : ui::ComboBox::DropDownList);
            for (const QString &item : d.items)
                c->addItem(item);
            if (d.kind == FieldKind::EditableChoice)
                c->setText(QStringLiteral("0"));
            const QString name = d.name;
            c->Click = [this, name] { choice_Click(name); };
            control = c;
        }
        if (d.helpContext)
            ui::setHelpContext(control, d.helpContext);
        const QString labelName = d.labelIndex >= 0 ? QStringLiteral("Label%1").arg(d.labelIndex) : d.labelName;
        ui::Label *label = captionControl(fra, labelName, d.caption, control);
        if (d.labelIndex >= 0)
            form.Label[d.labelIndex] = label;
        ui::place(label, left, d.top, kLabelWidth, 300);
        ui::place(control, left + kLabelWidth + 60, d.top, kFieldWidth, 300);
        if (d.hiddenAtStart) {
            label->setVisible(false);
            control->setVisible(false);
        }
        m_controls.insert(d.name, control);
        m_labels.insert(d.name, label);
    }
}

void PhysicalTab::writeTankRow()
{
    try {
        form.datTank->updateRecord();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            throw;
    }
}

ui::TextBox *PhysicalTab::box(const QString &name) const { return dynamic_cast<ui::TextBox *>(m_controls.value(name)); }
ui::ComboBox *PhysicalTab::combo(const QString &name) const { return dynamic_cast<ui::ComboBox *>(m_controls.value(name)); }
ui::CommandButton *PhysicalTab::button(const QString &name) const
{
    return dynamic_cast<ui::CommandButton *>(m_controls.value(name));
}
ui::Frame *PhysicalTab::frame(const QString &name) const { return dynamic_cast<ui::Frame *>(m_controls.value(name)); }
ui::Label *PhysicalTab::labelOf(const QString &controlName) const { return m_labels.value(controlName); }

const FieldDef *PhysicalTab::fieldOf(const QString &controlName) const
{
    for (const FieldDef &d : physical::typeFrameFields())
        if (d.name == controlName)
            return &d;
    return nullptr;
}

void PhysicalTab::choice_Click(const QString &comboName)
{
    ui::ComboBox *c = combo(comboName);
    const FieldDef *d = fieldOf(comboName);
    if (!c || !d || m_takingBack)
        return;
    ui::TextBox *hidden = d->kind == FieldKind::Choice ? form.findChild<ui::TextBox *>(d->target) : nullptr;
    const QString heldText = hidden ? hidden->text() : QString();
    const bool heldChange = hidden && hidden->dataChanged();
    if (c->listIndex() >= 0 && hidden)
        hidden->setText(rules::storedValueOfEntry(c->text()));
    if (afterChoice(comboName) || !hidden)
        return;
    // Refused: the box holds what it held, as its own change or none, so that no later write
    // carries the choice out; the combo shows it again.
    hidden->setText(heldText);
    hidden->setDataChanged(heldChange);
    const QScopedValueRollback<bool> takingBack(m_takingBack, true);
    c->setListIndex(entryOfStored(comboName, heldText));
}

bool PhysicalTab::afterChoice(const QString &comboName)
{
    const rules::PhysicalField *field = rules::physicalFieldOf(comboName);
    return !field || checks.afterChoice(*field) || floating.afterChoice(field->work);
}

void PhysicalTab::CheckLostFocus() { checks.CheckLostFocus(); }

} // namespace tankform
