// Value lists of the rules file: the keys kept from a "valores" attribute, and the entries of a stored
// list as the check reads them.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Keys of a "valores" attribute ("A=x;B=y" -> "A;B;"; "A;B;C" stays "A;B;C"): the trimmed text, each
// ";"-separated entry cut before its first "=" and followed by ";"; the entry after the last ";" is
// added the same way when it holds "=", else unchanged without a ";" behind it.
QString ChavesValores(QStringView valores);

// Entries of a stored list: ";" ends an entry, so does a blank or control character; a stretch between
// double quotes is one entry ("" inside it is one quote); a trailing ";" adds an empty entry.
QStringList SeparaValores(QStringView lista);
// The same entries passed one at a time, in order, without gathering them (a view valid during the call).
void PercorreValores(QStringView lista, const std::function<void(QStringView)> &entrada);
