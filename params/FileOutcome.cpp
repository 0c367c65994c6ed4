#include "params/FileOutcome.h"

#include <cerrno>

FileOutcome FileOutcome::fromErrno(int systemError)
{
    switch (systemError) {
    case 0:
        return FileOutcome(Ok);
    case ENOENT:
    case ENOTDIR:
        return FileOutcome(NotFound, systemError);
    case EISDIR:
        return FileOutcome(IsFolder, systemError);
    case EACCES:
    case EPERM:
        return FileOutcome(Denied, systemError);
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FileOutcome(NoSpace, systemError);
    case EROFS:
        return FileOutcome(ReadOnly, systemError);
    case ENXIO:
    case ELOOP:
        return FileOutcome(NotRegular, systemError);
    case EILSEQ:
        return FileOutcome(BadName, systemError);
    default:
        return FileOutcome(IoError, systemError);
    }
}

QString FileOutcome::reason() const
{
    switch (outcomeKind) {
    case Ok:
        break;
    case NotFound:
        return tr("Datei nicht gefunden");
    case NoFolder:
        return tr("Ordner nicht gefunden");
    case IsFolder:
        return tr("ist ein Ordner");
    case NotRegular:
        return tr("ist keine normale Datei");
    case WrongSize:
        return tr("hat nicht die Größe einer Parameter Datei");
    case Denied:
        return tr("keine Berechtigung");
    case NoSpace:
        return tr("kein Platz auf dem Datenträger");
    case ReadOnly:
        return tr("der Datenträger ist schreibgeschützt");
    case BadName:
        return tr("der Dateiname ist im Zeichensatz des Systems nicht gültig");
    case Unconfirmed:
        return error != 0 ? fromErrno(error).reason() : tr("Ein-/Ausgabefehler");
    case IoError:
        return error != 0 ? tr("Ein-/Ausgabefehler (Fehlernummer %1)").arg(error) : tr("Ein-/Ausgabefehler");
    }
    return QString();
}
