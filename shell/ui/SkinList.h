#pragma once

#include <QFrame>
#include <QScrollArea>

class QVBoxLayout;

namespace omni {

// One row of a list: a text shown by key or as given, or a container of
// controls built from a layout. Skin class "ListLabelElement" or
// "ListContainerElement".
class SkinListElement : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText)
public:
    explicit SkinListElement(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    void SetText(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// A column of rows in a scrolling area with one selected row, the skin's
// "List". Rows are any widgets; clicking one selects it.
//
// Contract: Select() changes the selection and says "itemselect" (wParam
// new index, lParam old) only when asked and when the index changed. The
// user's click on a row selects it, says "itemselect" when it changed and
// then "itemclick" from the row; a double click or Return on the selected
// row says "itemactivate" from the row. Up, Down, Home and End move the
// selection over visible rows.
class SkinList : public QScrollArea {
    Q_OBJECT
public:
    explicit SkinList(QWidget* parent = nullptr);

    int Count() const;
    QWidget* Row(int index) const;
    int IndexOf(const QWidget* row) const;
    // Takes ownership; index -1 appends.
    void InsertRow(QWidget* row, int index = -1);
    // Gives the row back (unparented) and keeps the selection on the same row.
    QWidget* TakeRow(int index);

    int CurSel() const { return current_; }
    bool Select(int index, bool notify);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MarkSelected(int index, bool selected);
    int NextVisible(int from, int step) const;

    QWidget* column_;
    QVBoxLayout* layout_;
    int current_ = -1;
};

}  // namespace omni
