#ifndef RESOURCES_H
#define RESOURCES_H

// The pictures and Qt's German catalogue are compiled into the static
// library; a program or test that links it must register them once
// before the first window is built, or every picture silently stays empty.
void initTauvoResources();

class QLabel;
class QPixmap;
class QString;

// The picture at a resource path as a pixmap for the screen's scale: above
// a scale of 1 drawn from its twice-size file (name@2x.png beside
// name.png), which QIcon finds but a plain QPixmap does not. Same logical
// size either way.
QPixmap sharpPixmap(const QString &path);

// Gives a picture label of a form the sharp pixmap of its picture. At a
// scale of 1 the label keeps the pixmap the form gave it.
void sharpenPicture(QLabel *label, const QString &path);

#endif // RESOURCES_H
