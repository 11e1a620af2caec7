// The fields of an EFD line: field k is the text between the k-th and the (k+1)-th "|" (the rest of the
// line when there is no (k+1)-th, empty when the line has fewer than k), so field 1 is the register code.
#pragma once

#include <QByteArrayView>
#include <QVarLengthArray>

// Field k of one line, found by scanning it.
QByteArrayView CampoDaLinha(QByteArrayView linha, int k);

// A line split once, for reading many of its fields.
class LinhaEfd
{
public:
    void define(QByteArrayView linha);

    QByteArrayView texto() const { return m_linha; }
    QByteArrayView campo(int k) const;
    // Number of "|" in the line.
    int delimitadores() const { return int(m_delimitadores.size()); }

private:
    QByteArrayView m_linha;
    QVarLengthArray<qsizetype, 64> m_delimitadores;
};

// The value without blanks and control characters at either end.
QByteArrayView apara(QByteArrayView valor);
