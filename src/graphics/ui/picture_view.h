#pragma once
// The picture of the MAP utility's preview and of the viewer: the rows decoded from a file, and
// below them one colour for every pixel the file's data did not reach, so that a picture costs
// only what its data fills. Painted from that one image, at its own size or scaled to the widget.
#include <QImage>
#include <QSize>
#include <QWidget>

struct PreviewPicture {
    QImage rows;                  // the top rows, full width; fewer than size's height or none
    QSize size;                   // the picture's size
    QRgb rest = 0xFF000000u;      // the colour of every pixel below rows
    bool isNull() const { return size.isEmpty(); }
};

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // Shares the picture (no pixel is copied).
    void setPicture(const PreviewPicture& picture);
    void clear() { setPicture(PreviewPicture{}); }
    const PreviewPicture& picture() const { return picture_; }
    // Scaled to the widget's size (the viewer) or painted at its own size (the preview).
    void setScaledContents(bool scaled);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreviewPicture picture_;
    bool scaled_ = false;
};
