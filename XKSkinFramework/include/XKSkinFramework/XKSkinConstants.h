#pragma once
// Names and keys of the two skin notifications, and the parameter names of the image effects.
//
// XKSkinChangeSkin: posted by the skin after every completed load, and sent straight to an object
//   that announced itself; sender the skin; user information {XKSKeySkin: the skin,
//   XKSKeySkinInfo: its image table (XKSkinInfo)}.
// XKSkinControlIsCreated: posted by a skinned object that wants the skin now; sender the object;
//   user information {XKSKeyControl: the object, XKSKeySelector: the name of its skin-change
//   method, "handleSkinChanged:"}.

inline constexpr const char XKSkinChangeSkin[] = "XKSkinChangeSkin";
inline constexpr const char XKSkinControlIsCreated[] = "XKSkinControlIsCreated";
inline constexpr const char XKSKeySkin[] = "XKKeySkin";
inline constexpr const char XKSKeySkinInfo[] = "XKKeySkinInfo";
inline constexpr const char XKSKeyControl[] = "XKKeyControl";
inline constexpr const char XKSKeySelector[] = "XKKeySelector";

// The selector every skinned object of the system names in its announcement.
inline constexpr const char XKSkinChangedSelectorName[] = "handleSkinChanged:";

inline constexpr const char XKSEffectParamBright[] = "XKSEffectParamBright";
inline constexpr const char XKSEffectParamContrast[] = "XKSEffectParamContrast";
inline constexpr const char XKSEffectParamColorBalanceRed[] = "XKSEffectParamColorBalanceRed";
inline constexpr const char XKSEffectParamColorBalanceGreen[] = "XKSEffectParamColorBalanceGreen";
inline constexpr const char XKSEffectParamColorBalanceBlue[] = "XKSEffectParamColorBalanceBlue";
inline constexpr const char XKSEffectParamColorBalanceKeepBright[] = "XKSEffectParamColorBalanceKeepBright";
inline constexpr const char XKSEffectParamHSVHue[] = "XKSEffectParamHSVHue";
inline constexpr const char XKSEffectParamHSVSaturation[] = "XKSEffectParamHSVSaturation";
inline constexpr const char XKSEffectParamHSVValue[] = "XKSEffectParamHSVValue";
