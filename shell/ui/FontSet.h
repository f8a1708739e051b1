#pragma once

#include <QFont>
#include <QString>

#include <map>

class QWidget;

namespace omni {

// The skin's fonts by id, all in one face. A widget picks one with the
// dynamic property `fontid`; the rest use the default font.
//
// Contract: ids and sizes follow the skin's table (default 14 px; 0 15 px;
// 1 14 px underlined; 2 18; 3 30; 4 16; 5 20; 6 22; 7 14; 8 12; 9 11; 10 10;
// 11 28; 50 18 px bold). An unknown id gives the default font. Faces the
// skin names but the machine lacks resolve through fontconfig to Noto Sans
// (CJK for the Chinese faces).
class FontSet {
public:
    FontSet();

    // Rebuilds every font in the face and hands the default to the application.
    void SetFace(const QString& face);
    QString Face() const { return face_; }

    QFont Get(int id) const;
    QFont Default() const { return default_; }

    // Gives the widget the font of its `fontid` property, if it has one.
    void Apply(QWidget* widget) const;
    // Re-applies the fonts to every widget of the application.
    void ApplyToAll() const;

private:
    void Build(const QString& face);

    QString face_;
    QFont default_;
    std::map<int, QFont> fonts_;
};

}  // namespace omni
