/*
 * Sorts system error numbers into a small set of outcome kinds and words them for the user.
 * fromErrno() picks the kind and keeps the number, reason() turns the kind into text, and
 * writeFailure() puts that text into a sentence about a write. Errors without a kind of their own
 * become IoError, and systemReason() then words them by the kept number.
 */
#include "params/FileOutcome.h"

#include <cerrno>

// Several numbers may share a kind, but each keeps its own value in the outcome. The kinds
// NoFolder, WrongSize, WriteProtected, ReservedName and Unconfirmed are never produced here, since
// no errno is mapped to them.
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
    case EEXIST:
        return FileOutcome(Exists, systemError);
    case EILSEQ:
        return FileOutcome(BadName, systemError);
    default:
        // The number must go along: EBUSY, for instance, is told apart from other I/O errors only
        // by systemReason().
        return FileOutcome(IoError, systemError);
    }
}

FileOutcome FileOutcome::fromUnmappedWindowsError(quint32 windowsError)
{
    FileOutcome outcome(IoError);
    // Kept apart from the errno value, because the two number ranges overlap and reason() words
    // them differently.
    outcome.unmappedWindowsError = windowsError;
    return outcome;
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
    case WriteProtected:
        return tr("die Datei ist schreibgeschützt");
    case Exists:
        return tr("besteht schon");
    case BadName:
        return tr("der Dateiname ist im Zeichensatz des Systems nicht gültig");
    case ReservedName:
        return tr("ist unter Windows als Dateiname nicht erlaubt");
    case Unconfirmed:
        // An unconfirmed outcome borrows the text of its cause: with ENOSPC it reads like NoSpace.
        // The recursion ends after one step, as fromErrno() never yields Unconfirmed. Zero is
        // caught first, since it would map to Ok and give an empty text.
        return error != 0 ? fromErrno(error).reason() : tr("Ein-/Ausgabefehler");
    case IoError:
        // Tested before the errno, so that a Windows number is shown when there is one.
        if (unmappedWindowsError != 0)
            return tr("Ein-/Ausgabefehler (Windows-Fehler %1)").arg(unmappedWindowsError);
        return systemReason(error);
    }
    // Reached for Ok, which has no reason to tell.
    return QString();
}

// Meant for outcomes other than Ok, whose empty reason would leave the sentence without its end.
QString FileOutcome::writeFailure() const
{
    // A rewrite in place whose last steps failed, or a folder whose new
    // entry could not be synced, has put the new content there all the
    // same; "not written" would be untrue.
    if (outcomeKind == Unconfirmed)
        return tr("geschrieben, aber nicht sicher auf dem Datenträger: %1").arg(reason());
    return tr("nicht geschrieben: %1").arg(reason());
}

// The errors a user meets on local disks, cards and network shares, in
// words; a number is left only for what none of them has ever shown.
QString FileOutcome::systemReason(int systemError)
{
    switch (systemError) {
    // An IoError that carries no number gets the general text instead of "Fehlernummer 0".
    case 0:
    case EIO:
        return tr("Ein-/Ausgabefehler");
    case EMFILE:
    case ENFILE:
        return tr("zu viele offene Dateien");
    case ENAMETOOLONG:
        return tr("Name zu lang");
    case EBUSY:
#ifdef ETXTBSY
    // Labels that some platforms lack are guarded one by one. Two labels with the same value in
    // this switch would not compile, so check aliases such as EWOULDBLOCK for EAGAIN before adding
    // one.
    case ETXTBSY:
#endif
        return tr("wird von einem anderen Programm verwendet");
#ifdef ESTALE
    case ESTALE:
#endif
        return tr("wurde inzwischen auf dem Netzlaufwerk ersetzt oder entfernt");
#ifdef ECONNABORTED
    case ECONNABORTED:
#endif
#ifdef ECONNRESET
    case ECONNRESET:
#endif
#ifdef ECONNREFUSED
    case ECONNREFUSED:
#endif
#ifdef ENOTCONN
    case ENOTCONN:
#endif
#ifdef ETIMEDOUT
    case ETIMEDOUT:
#endif
#ifdef EHOSTDOWN
    case EHOSTDOWN:
#endif
#ifdef EHOSTUNREACH
    case EHOSTUNREACH:
#endif
#ifdef ENETDOWN
    case ENETDOWN:
#endif
#ifdef ENETUNREACH
    case ENETUNREACH:
#endif
#ifdef ENETRESET
    case ENETRESET:
#endif
        return tr("Verbindung zum Netzlaufwerk unterbrochen");
    case ENOLCK:
        return tr("keine Dateisperre möglich");
    case EXDEV:
        return tr("liegt auf einem anderen Datenträger");
    case EMLINK:
        return tr("zu viele Verknüpfungen");
    case EINVAL:
        return tr("vom Dateisystem nicht angenommen");
    case ENOMEM:
        return tr("nicht genug Arbeitsspeicher");
    case EAGAIN:
        return tr("vorübergehend nicht verfügbar");
    case ENODEV:
        return tr("kein Datenträger");
    }
    // Numbers that fromErrno() gives a kind of their own, such as ENOENT, have no case above and
    // would end here if passed directly.
    return tr("Ein-/Ausgabefehler (Fehlernummer %1)").arg(systemError);
}
