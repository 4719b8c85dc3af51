#pragma once
// Everything a skinned class needs of the skin framework: the skin object, its image table, the
// notification names and keys, and the image effects.

#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinConstants.h"
#include "XKSkinFramework/XKSkinEffect.h"
#include "XKSkinFramework/XKSkinInfo.h"
