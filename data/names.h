#pragma once
// The names of the catalogue's windows, report layouts and table objects, each typed once. The window
// registry, the start-up order, the data module, the menu and the kind tables use these constants, so a
// misspelt name does not compile instead of showing "Ez a funkció még nem érhető el !!!" at run time.

// The windows, the data module and the report layouts in the order the program makes them.
// clang-format off
#define LX_CREATION_ORDER(X) X(TForm1) X(TForm3) X(TForm4) X(TForm5) X(TForm6) X(TForm7) X(TForm8) X(TForm9)          \
    X(TForm10) X(TForm12) X(TForm15) X(TForm30) X(TForm25) X(TForm20) X(TForm35) X(TForm40) X(TForm45) X(TForm46)     \
    X(TForm55) X(TForm58) X(TDataModule2) X(TForm11) X(TForm13) X(TForm14) X(TForm16) X(TForm900) X(TForm17)          \
    X(TForm18) X(TForm19) X(TForm21) X(TForm22) X(TForm23) X(TForm24) X(TForm26) X(TForm27) X(TForm28) X(TForm29)     \
    X(TForm31) X(TForm32) X(TForm33) X(TForm34) X(TForm36) X(TForm37) X(TForm38) X(TForm39) X(TForm41) X(TForm42)     \
    X(TForm43) X(TForm44) X(TForm47) X(TForm48) X(TForm49) X(TForm50) X(TForm51) X(TForm52) X(TForm53) X(TForm54)     \
    X(TForm56) X(TForm57) X(TForm59) X(TForm185) X(TForm186) X(TForm187) X(TForm188) X(TForm189) X(TForm60)           \
    X(TForm61) X(TForm62) X(TForm63) X(TForm64) X(TForm65) X(TForm66) X(TForm67) X(TForm68) X(TForm69) X(TForm70)     \
    X(TForm71) X(TForm72) X(TQuickReport73) X(TForm77) X(TForm74) X(TForm75) X(TForm76) X(TForm78) X(TForm79)         \
    X(TForm80) X(TForm81) X(TForm82) X(TForm83) X(TForm84) X(TForm85) X(TForm86) X(TForm87) X(TForm88)                \
    X(TQuickReport89) X(TForm90) X(TQuickReport91) X(TForm92) X(TForm93) X(TForm94) X(TQuickReport95) X(TForm96)      \
    X(TForm97) X(TForm98) X(TQuickReport99) X(TForm100) X(TForm101) X(TForm102) X(TQuickReport103) X(TForm104)        \
    X(TForm105) X(TForm106) X(TQuickReport107) X(TForm108) X(TForm109) X(TForm110) X(TQuickReport111) X(TForm112)     \
    X(TForm113) X(TForm114) X(TQuickReport115) X(TForm116) X(TForm117) X(TForm118) X(TQuickReport119) X(TForm120)     \
    X(TForm121) X(TForm122) X(TForm123) X(TQuickReport124) X(TQuickReport125) X(TQuickReport126) X(TQuickReport127)   \
    X(TQuickReport128) X(TQuickReport129) X(TForm130) X(TForm131) X(TQuickReport132) X(TQuickReport133)               \
    X(TQuickReport134) X(TQuickReport135) X(TQuickReport136) X(TQuickReport137) X(TForm138) X(TForm139) X(TForm140)   \
    X(TForm141) X(TForm143) X(TForm144) X(TForm145) X(TQuickReport168) X(TForm142) X(TForm146) X(TForm147)            \
    X(TForm148) X(TForm149) X(TForm150) X(TForm151) X(TForm152) X(TForm153) X(TForm154) X(TForm155)                   \
    X(TQuickReport246) X(TForm156) X(TForm157) X(TForm158) X(TForm159) X(TForm160) X(TForm161) X(TForm162)            \
    X(TForm163) X(TForm164) X(TForm165) X(TForm166) X(TForm167) X(TForm169) X(TForm170) X(TForm171) X(TForm172)       \
    X(TForm173) X(TForm174) X(TForm175) X(TForm176) X(TForm244) X(TForm242) X(TForm243) X(TForm177) X(TForm192)       \
    X(TForm193) X(TForm194) X(TForm195)
// clang-format on

// The data module's tables by their names without "tbl_": the fixed tables in the order of the data
// module (the staging twins of the eight detail tables among them), then the album table set, photo
// table first. The data module declares a member for each, the schema lists the same in this order.
// clang-format off
#define LX_CATALOG_TABLES(X) X(T_Tip) X(T_Tema) X(T_Szuro) X(T_Vakuzmod) X(T_Szinter) X(T_Fenykepmod)                 \
    X(T_Fenymermod) X(T_Fokuszmod) X(T_Esem_tip) X(T_Szprogr) X(T_Ctip) X(T_Kamera) X(T_Optika) X(T_Rvaku)            \
    X(T_Svaku) X(T_Mufenyl) X(T_Egyebvil) X(T_Esem) X(Cimtar) X(Cimtar_Tmp) X(Irsz) X(Orsz) X(Hinaplo) X(Nevnap)      \
    X(Album) X(Config) X(M_naplo) X(Stat_tmp) X(Tmp) X(Foto_eexifiptc_tmp) X(Foto_hatter_tmp) X(Foto_hvilleszk_tmp)   \
    X(Foto_kateg_tmp) X(Foto_kszo_tmp) X(Foto_szerkmuv_tmp) X(Foto_szuro_tmp) X(Foto_modell_tmp) X(Foto)              \
    X(Foto_eexifiptc) X(Foto_hatter) X(Foto_hvilleszk) X(Foto_kateg) X(Foto_kszo) X(Foto_szerkmuv) X(Foto_szuro)      \
    X(Foto_modell)
// clang-format on

namespace lx::names {

#define LX_NAME(n) inline constexpr char n[] = #n;
LX_CREATION_ORDER(LX_NAME)
#undef LX_NAME

// tbl_Foto = "tbl_Foto", dsr_Foto = "dsr_Foto".
#define LX_NAME(n)                                                                                                     \
    inline constexpr char tbl_##n[] = "tbl_" #n;                                                                       \
    inline constexpr char dsr_##n[] = "dsr_" #n;
LX_CATALOG_TABLES(LX_NAME)
#undef LX_NAME

#define LX_NAME(n) n,
// Every name of LX_CREATION_ORDER, in that order.
inline constexpr const char* kCreationOrder[] = {LX_CREATION_ORDER(LX_NAME)};
#undef LX_NAME

}  // namespace lx::names
