#pragma once
// The port box shows each port by its short name; the full path is the entry's data and its tooltip. A
// path typed into the box is used as it stands.

#include <QString>
#include <QStringList>

class QComboBox;

// The path of the chosen entry, or the text typed into the box.
QString ChosenPort(const QComboBox* box);

// Replaces the entries with `paths`, keeping the choice: the chosen port stays chosen while it is listed,
// and a typed path stays typed. `keep` (the open port, when one is) stays listed even when `paths` lacks it.
void FillPortList(QComboBox* box, QStringList paths, const QString& keep = {});

// Selects the entry of `path`, or types it when it is not listed.
void ChoosePort(QComboBox* box, const QString& path);
