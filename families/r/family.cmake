# Compile definitions of the family r: the Hollund platform and Quessa print modes, with colour correction.
# Only layout differences are switched here; values live in the headers
# of this folder.
set(VSD_FAMILY_DEFINES VSD_FAMILY_R=1)
