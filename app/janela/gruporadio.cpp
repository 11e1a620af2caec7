// The radio group of the window.
#include "gruporadio.h"

#include "ui/papelwidget.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

GrupoRadio::GrupoRadio(const QString &titulo, const QStringList &itens, QWidget *parent)
    : QGroupBox(titulo, parent), m_grupo(new QButtonGroup(this))
{
    setProperty(papel::kPropriedade, QStringLiteral("TRadioGroup"));
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens.at(i), this);
        // Each button's id is its position in itens, so itemIndex and setItemIndex use list
        // positions and checkedId answers -1 while none is marked.
        m_grupo->addButton(b, i);
        layout->addWidget(b);
    }
    // idToggled fires for the button unmarked and for the one marked, but only the marked one
    // emits, so a change of choice signals once with the new index; clearing every choice emits
    // nothing.
    connect(m_grupo, &QButtonGroup::idToggled, this, [this](int id, bool marcado) {
        if (marcado)
            emit itemIndexChanged(id);
    });
}

int GrupoRadio::itemIndex() const
{
    return m_grupo->checkedId();
}

void GrupoRadio::setItemIndex(int indice)
{
    if (QAbstractButton *b = m_grupo->button(indice)) {
        b->setChecked(true);
        return;
    }
    // No choice: the exclusive group keeps one marked unless exclusivity is lifted for a moment.
    if (QAbstractButton *marcado = m_grupo->checkedButton()) {
        m_grupo->setExclusive(false);
        marcado->setChecked(false);
        m_grupo->setExclusive(true);
    }
}

int GrupoRadio::count() const
{
    return int(m_grupo->buttons().size());
}

QRadioButton *GrupoRadio::item(int indice) const
{
    // The cast yields nullptr when no button has that id.
    return qobject_cast<QRadioButton *>(m_grupo->button(indice));
}
