// A radio group: a titled box of mutually exclusive choices, read and set by item index (-1: none),
// as the profile choice "Perfil" of the window is stored among the user's options.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class GrupoRadio : public QGroupBox
{
    Q_OBJECT

public:
    GrupoRadio(const QString &titulo, const QStringList &itens, QWidget *parent = nullptr);

    int itemIndex() const;
    // An index out of range leaves no choice marked.
    void setItemIndex(int indice);
    int count() const;
    QRadioButton *item(int indice) const;

signals:
    void itemIndexChanged(int indice);

private:
    QButtonGroup *m_grupo;
};
