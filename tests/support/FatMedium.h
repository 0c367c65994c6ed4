#ifndef FATMEDIUM_H
#define FATMEDIUM_H

#include <QString>

// A small FAT file system, as on an SD card, mounted through FUSE for one
// test and unmounted when the test ends. FAT folds the case of names and
// keeps no modes or owners. Needs mkfs.fat, fusefat and access to
// /dev/fuse; where any is missing, whyNot() says which.
class FatMedium
{
public:
    // Makes the image beside mountPoint and mounts it there.
    explicit FatMedium(const QString &mountPoint);
    ~FatMedium();
    FatMedium(const FatMedium &) = delete;
    FatMedium &operator=(const FatMedium &) = delete;

    bool isMounted() const { return whyNotMounted.isEmpty(); }
    QString whyNot() const { return whyNotMounted; }

private:
    QString path;
    QString whyNotMounted;
};

#endif // FATMEDIUM_H
