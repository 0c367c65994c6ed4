#include "params/BlockAcceptance.h"

BlockAcceptance BlockAcceptance::judge(const QByteArray &content)
{
    BlockAcceptance result;
    if (content.size() != ParameterBlock::Size)
        return result;
    if (ParameterBlock::hasCurrentMagic(content)) {
        result.kind = Current;
        result.parameters = ParameterBlock::fromBytes(content);
    } else if (ParameterBlock::hasLegacyMagic(content)) {
        // The legacy variant differs by its magic and the byte order of
        // eight fields, and swapping those twice gives them back.
        QByteArray turned = ParameterBlock::fromBytes(content).legacyCardVariant().toByteArray();
        turned.replace(ParameterBlock::MagicOffset, ParameterBlock::MagicLength, ParameterBlock::CurrentMagic);
        result.kind = Legacy;
        result.parameters = ParameterBlock::fromBytes(turned);
    }
    return result;
}
