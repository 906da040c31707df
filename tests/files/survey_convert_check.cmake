# survey-convert on the fixtures: TOOL, DATA (tests/data/files) and OUT (a scratch folder).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(convert expect_ok)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "survey-convert ${ARGN} failed (${rc}): ${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "survey-convert ${ARGN} succeeded but should fail")
  endif()
  set(last_error "${err}" PARENT_SCOPE)
endfunction()

function(same a b)
  file(READ ${a} ta HEX)
  file(READ ${b} tb HEX)
  if(NOT ta STREQUAL tb)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

# A project written by the writer opens and saves to the same bytes, in any start mode.
convert(TRUE ${DATA}/survey.qkp ${OUT}/a.qkp)
same(${DATA}/survey.qkp ${OUT}/a.qkp)
convert(TRUE ${DATA}/survey.qkp ${OUT}/b.qkp --mode 2)
same(${DATA}/survey.qkp ${OUT}/b.qkp)

# The column text the project was made from gives the same project in mode 0.
convert(TRUE ${DATA}/survey.q2d ${OUT}/c.qkp --mode 0)
same(${DATA}/survey.qkp ${OUT}/c.qkp)
convert(TRUE ${DATA}/survey.q2d ${OUT}/c5.qkp --mode 0 --filter 5)
same(${DATA}/survey.qkp ${OUT}/c5.qkp)

# Comma-separated data in a RUD mode; the result opens again to the same bytes.
convert(TRUE ${DATA}/survey.csv ${OUT}/d.qkp --mode 1)
convert(TRUE ${OUT}/d.qkp ${OUT}/e.qkp)
same(${OUT}/d.qkp ${OUT}/e.qkp)
file(STRINGS ${OUT}/d.qkp header LIMIT_COUNT 1)
if(NOT header MATCHES "^3 ")
  message(FATAL_ERROR "a comma-separated file is read in the universal mode: ${header}")
endif()

# Adding a project to itself shifted, and a second data set.
convert(TRUE ${DATA}/survey.qkp ${OUT}/f.qkp --base ${DATA}/survey.qkp --filter add --answer 100)
convert(TRUE ${DATA}/survey.qkp ${OUT}/g.qkp --base ${DATA}/survey.qkp --filter second-set)

# The instrument readers: ".txt" is ABEM or Syscal, ".dat" the IP time-window text or
# Res2dInv; each result opens again, and once its values are in the project's
# precision, saves to the same bytes.
foreach(input survey_abem.txt survey_syscal.txt survey_tqip.dat survey_general.dat survey_wenner.dat)
  convert(TRUE ${DATA}/${input} ${OUT}/${input}.qkp --mode 1)
  convert(TRUE ${OUT}/${input}.qkp ${OUT}/${input}.again.qkp)
  convert(TRUE ${OUT}/${input}.again.qkp ${OUT}/${input}.third.qkp)
  same(${OUT}/${input}.again.qkp ${OUT}/${input}.third.qkp)
endforeach()
# The switch protocols: a ".swi" file reads and writes back to the same bytes; a RUD
# protocol reads in a RUD mode; the rows of the ".swi" file, all selected, write a
# protocol of their M and N in the ZUDe64 mode.
convert(TRUE ${DATA}/survey.swi ${OUT}/r.swi --mode 2 --filter 2)
same(${DATA}/survey.swi ${OUT}/r.swi)
convert(TRUE ${DATA}/survey_rud.txt ${OUT}/s.qkp --mode 0 --filter 3)
file(STRINGS ${OUT}/s.qkp project)
list(FIND project "5" rows)
if(rows LESS 0)
  message(FATAL_ERROR "the RUD protocol did not give 5 rows")
endif()
convert(TRUE ${DATA}/survey.swi ${OUT}/u.txt --mode 2 --filter 2)
file(STRINGS ${OUT}/u.txt protocol)
if(NOT protocol STREQUAL "3 4 ;4 5 ;5 6 ;2 3 ;2 3 ;3 4 ")
  message(FATAL_ERROR "unexpected RUD protocol: ${protocol}")
endif()
# A Res2dInv file of an array type no rule places says so.
file(WRITE ${OUT}/type9.dat "t\n1\n9\n1\n0\n0\n0 1 100\n")
convert(FALSE ${OUT}/type9.dat ${OUT}/t.qkp)
if(NOT last_error MATCHES "type9.dat: line 3: unknown array type: 9")
  message(FATAL_ERROR "unexpected message: ${last_error}")
endif()
# The inversion text reads back to the same text; the other exports are written.
convert(TRUE ${DATA}/survey.qkp ${OUT}/m.q2d)
convert(TRUE ${OUT}/m.q2d ${OUT}/n.q2d)
same(${OUT}/m.q2d ${OUT}/n.q2d)
convert(TRUE ${DATA}/survey.qkp ${OUT}/o.dat)
convert(TRUE ${DATA}/survey.qkp ${OUT}/p.ip2)
# Its pole-dipole readings have no reverse partners: no sounding gets a value, and
# a 1-D file of "*" alone is not written.
convert(FALSE ${DATA}/survey.qkp ${OUT}/p1.txt.qlf)
if(EXISTS ${OUT}/p1.txt.qlf OR NOT last_error MATCHES
   "No sounding of the array \"Pole-dipole\" gets an apparent resistivity .with \"Transform to symmetric\" ticked a point gets one only from a forward and a reverse reading together.: no TarvIP1d file is written.")
  message(FATAL_ERROR "survey.qkp to a 1-D file: ${last_error}")
endif()
# Resistances carry the sign of the factor their written electrode order gives: a
# pole-dipole with the receiver's order reversed and a dipole-dipole (K < 0) of
# apparent resistivity 100 are written negative, so that K times them is 100 again.
file(WRITE ${OUT}/signs.dat "signs\n1\n11\n0\nType of measurement (0=app. resistivity,1=resistance)\n0\n2\n1\n0\n"
     "3 10 0 4 0 5 0 100\n4 0 0 1 0 2 0 3 0 100\n0\n0\n0\n0\n")
convert(TRUE ${OUT}/signs.dat ${OUT}/signs-out.dat)
file(STRINGS ${OUT}/signs-out.dat signs)
list(FILTER signs INCLUDE REGEX "^[34] ")
if(NOT signs MATCHES "^3 [^;]* -0\\.530[0-9]*;4 [^;]* -5\\.305[0-9]*$")
  message(FATAL_ERROR "the resistances lost the sign of their factor: ${signs}")
endif()
# Each of those files opens again as the survey written: its U/I as the apparent
# resistivities gave them, not the signed resistances of the file.
function(ui_column file out)
  file(STRINGS ${file} lines)
  set(values "")
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" words "${line}")
    list(LENGTH words n)
    if(n EQUAL 70)
      list(GET words 23 v)
      list(APPEND values ${v})
    endif()
  endforeach()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()
convert(TRUE ${OUT}/signs.dat ${OUT}/signs.qkp)
ui_column(${OUT}/signs.qkp opened)
if(NOT opened MATCHES "^0\\.5305[0-9]*;5\\.305[0-9]*$")
  message(FATAL_ERROR "the U/I of the apparent resistivities: ${opened}")
endif()
foreach(written signs-back.q2d signs-out.dat signs-back.ip2)
  if(NOT EXISTS ${OUT}/${written})
    convert(TRUE ${OUT}/signs.dat ${OUT}/${written})
  endif()
  convert(TRUE ${OUT}/${written} ${OUT}/${written}.qkp)
  ui_column(${OUT}/${written}.qkp back)
  if(NOT back STREQUAL opened)
    message(FATAL_ERROR "${written} reads back with the U/I ${back}, written from ${opened}")
  endif()
endforeach()
foreach(f o.dat p.ip2)
  if(NOT EXISTS ${OUT}/${f})
    message(FATAL_ERROR "survey-convert wrote no ${f}")
  endif()
endforeach()
convert(FALSE ${DATA}/survey.qkp ${OUT}/q.q2d --answer ten)
if(EXISTS ${OUT}/q.q2d OR NOT last_error MATCHES "start of line coordinate must be a number")
  message(FATAL_ERROR "a start coordinate that is no number: ${last_error}")
endif()

# An instrument's IP export: the 2-D IP file carries the window times the file gives.
# A window of width 0 is none; where the times change along the file, those of most
# lines are written and the other lines keep their chargeability without windows.
set(ip_header ",El-array,Spa.1,Spa.2,Spa.3,Spa.4,Rho,Dev.,M,Sp,Vp,In,Mdly (ms),TM1,TM2,TM3,TM4,M1,M2,M3,M4\r\n")
file(WRITE ${OUT}/ip.csv "${ip_header}"
     "1,Dipole-Dipole,0,5,10,15,12.5,0.3,4,1.5,250,100,120,40,40,40,0,30,20,10,0\r\n"
     "2,Dipole-Dipole,5,10,15,20,12.5,0.3,5,1.5,250,100,120,40,40,40,0,30,20,10,0\r\n")
file(WRITE ${OUT}/ip_changing.csv "${ip_header}"
     "1,Dipole-Dipole,0,5,10,15,12.5,0.3,4,1.5,250,100,60,40,40,40,40,30,20,10,5\r\n"
     "2,Dipole-Dipole,5,10,15,20,12.5,0.3,5,1.5,250,100,240,80,80,80,0,30,20,10,0\r\n"
     "3,Dipole-Dipole,10,15,20,25,12.5,0.3,6,1.5,250,100,240,80,80,80,0,30,20,10,0\r\n")
foreach(case "ip.csv;1.40000000000000E-0001 +1.80000000000000E-0001 +2.20000000000000E-0001"
             "ip_changing.csv;2.80000000000000E-0001 +3.60000000000000E-0001 +4.40000000000000E-0001")
  list(GET case 0 input)
  list(GET case 1 times)
  convert(TRUE ${OUT}/${input} ${OUT}/${input}.ip2)
  file(STRINGS ${OUT}/${input}.ip2 ip2)
  list(GET ip2 0 first)
  if(NOT first MATCHES "^times +${times} *$")
    message(FATAL_ERROR "${input}: the IP file's times are not the file's: ${first}")
  endif()
endforeach()
if(NOT last_error MATCHES "the IP window times change along the file.*Mdly 240 ms, TM1..TM3 80 ms, TM4 0 ms, rows: 2.*other times .Mdly 60 ms, TM1..TM4 40 ms, rows: 1 from line 2")
  message(FATAL_ERROR "ip_changing.csv: ${last_error}")
endif()
# One other set of times: its row count is said once.
if(last_error MATCHES "rows: 1; ")
  message(FATAL_ERROR "ip_changing.csv names the row count twice: ${last_error}")
endif()
list(FILTER ip2 INCLUDE REGEX "^ *0\\.0+E\\+0000 +5\\.0+E\\+0000 ")
if(NOT ip2 MATCHES "4\\.0+E-0001 \\* \\* \\* *$")
  message(FATAL_ERROR "ip_changing.csv: the line measured with other times keeps windows: ${ip2}")
endif()

# Failures: the program's message, exit status 1, no output file.
convert(FALSE ${DATA}/truncated.qkp ${OUT}/h.qkp)
if(EXISTS ${OUT}/h.qkp)
  message(FATAL_ERROR "a failed conversion wrote its output")
endif()
if(NOT last_error MATCHES "truncated.qkp: line 4: the file ends too early")
  message(FATAL_ERROR "unexpected message: ${last_error}")
endif()
# A number the Res2dInv file cannot hold (a chargeability whose mV/V pass the largest
# number) is refused with the reason, and nothing is written.
file(WRITE ${OUT}/eta.q2d "c1 c2 p1 p2 res eta_a\n0 5 10 15 100 1e308\n5 10 15 20 100 5\n")
convert(FALSE ${OUT}/eta.q2d ${OUT}/eta.dat)
if(EXISTS ${OUT}/eta.dat OR NOT last_error MATCHES
   "eta.dat: the chargeability of protocol row 1 = 1e\\+308, a value the file cannot hold: the file holds it times 10")
  message(FATAL_ERROR "eta.q2d to eta.dat: ${last_error}")
endif()
# The 2-D IP file holds a window times U/I / 100: over a U/I of 0 it keeps no
# window, and the write is refused with the row.
file(WRITE ${OUT}/zero.q2d "c1 c2 p1 p2 res eta_a ipi1\n0 5 10 15 0 2 3\n5 10 15 20 100 5 4\n")
convert(FALSE ${OUT}/zero.q2d ${OUT}/zero.ip2)
if(EXISTS ${OUT}/zero.ip2 OR NOT last_error MATCHES
   "zero.ip2: the value of IP window 1 of protocol row 1 = 3, a value the file cannot hold: the file holds it times U/I / 100, and the row's U/I is 0")
  message(FATAL_ERROR "zero.q2d to zero.ip2: ${last_error}")
endif()
# A window that reads back otherwise (over a U/I so small that the product loses
# digits) is named with what its reader would give, in digits that tell them apart.
file(WRITE ${OUT}/tiny.q2d "c1 c2 p1 p2 ro_a eta_a ipi1\n0 5 10 15 1e-310 4 4\n")
convert(FALSE ${OUT}/tiny.q2d ${OUT}/tiny.ip2)
if(EXISTS ${OUT}/tiny.ip2 OR NOT last_error MATCHES
   "tiny.ip2: the value of IP window 1 of protocol row 1 = 4, a value the file cannot hold: the file's reader would read it back as 3.9999999998\n")
  message(FATAL_ERROR "tiny.q2d to tiny.ip2: ${last_error}")
endif()
# A 1-D file whose one sounding gets no value (a pole-dipole reading without its
# reverse partner) is not written.
file(WRITE ${OUT}/unpaired.q2d "c1 c2 p1 p2 res\n123456789.0 123456794.0 123456799.0 123456804.0 10\n")
convert(FALSE ${OUT}/unpaired.q2d ${OUT}/unpaired.qlf)
if(EXISTS ${OUT}/unpaired.qlf OR NOT last_error MATCHES "No sounding of the array \"Pole-dipole\" gets an apparent resistivity")
  message(FATAL_ERROR "unpaired.q2d to unpaired.qlf: ${last_error}")
endif()
# Positions a comma-separated file gives at 9999 m or farther are read as remote
# electrodes, and the open says how many and where the first is.
set(far "a,b,m,n,i,u,q,t\n0,5,10,15,1,2,0,t\n9990,9995,10000,10005,1,2,0,t\n")
file(WRITE ${OUT}/far.csv "${far}")
convert(TRUE ${OUT}/far.csv ${OUT}/far.qkp)
if(NOT last_error MATCHES "far.csv: 2 electrode positions of 9999 or more in size read as absent .remote. electrodes, the first in line 3")
  message(FATAL_ERROR "far.csv: ${last_error}")
endif()
# A Res2dInv pole-pole file that places its remote electrodes: K of each row is that
# of its four electrodes where the file places them and U/I the apparent resistivity
# over it (10.13 / 6.5510), not over 2 pi a (1.6122). Its Res2dInv file is a pole-pole
# file whose block places them as the first (C2 off the line too), its rows by the
# midpoint of C1 and P1 as there, with no question, and reads back with the same U/I. A pole-dipole file with the block opens, and the Z
# it cannot hold is said.
set(remotes "Remote electrodes included\nC2 remote electrode X, Y and Z location\n-25.000,10.000,0.0\n")
file(WRITE ${OUT}/pp.dat "Blocks Model\n1.00\n2\n${remotes}P2 remote electrode X, Y and Z location\n"
     "60.000,0.000,0.0\nExact Geometric factor used\n2\n1\n0\n0.50 1.00 10.13\n1.50 1.00 10.18\n0\n0\n0\n0\n")
convert(TRUE ${OUT}/pp.dat ${OUT}/pp.qkp)
ui_column(${OUT}/pp.qkp ui)
if(NOT ui STREQUAL "1.5463;1.5554" OR NOT last_error STREQUAL "")
  message(FATAL_ERROR "pp.dat: U/I ${ui}, said: ${last_error}")
endif()
convert(TRUE ${OUT}/pp.dat ${OUT}/pp-out.dat)
file(STRINGS ${OUT}/pp-out.dat written)
if(NOT last_error STREQUAL "" OR NOT written MATCHES
   "^Imported from TarvProtocol;[0-9.]+;2;Remote electrodes included;C2 remote electrode X, Y and Z location;-25,10,0;P2 remote electrode X, Y and Z location;60,0,0;Exact Geometric factor used;2;1;0;0\\.500 1 10\\.130;1\\.500 1 10\\.180;0;")
  message(FATAL_ERROR "pp.dat as a Res2dInv file: ${written}; said: ${last_error}")
endif()
convert(TRUE ${OUT}/pp-out.dat ${OUT}/pp-back.qkp)
ui_column(${OUT}/pp-back.qkp ui)
if(NOT ui STREQUAL "1.5463;1.5554")
  message(FATAL_ERROR "pp-out.dat: U/I ${ui}")
endif()
# The fixture's pole-pole survey (C2 and P2 on the line's axis) written as a Res2dInv
# and a Tarv file: each reads back with every row a pole-pole row (array code 9). The
# same file of apparent resistivities by the approximate factor says how it took them.
# A survey of pole-pole rows beside four-electrode rows is written as a Res2dInv file
# only after a yes to the question that says its remote electrodes read back as the
# line's.
function(row_column file column out)
  file(STRINGS ${file} lines)
  set(values "")
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" words "${line}")
    list(LENGTH words n)
    if(n EQUAL 70)
      list(GET words ${column} v)
      list(APPEND values ${v})
    endif()
  endforeach()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()
foreach(written pole.dat pole.q2d)
  convert(TRUE ${DATA}/survey_pole_pole.dat ${OUT}/${written} --answer 0)
  convert(TRUE ${OUT}/${written} ${OUT}/${written}.qkp)
  row_column(${OUT}/${written}.qkp 21 codes)
  list(REMOVE_DUPLICATES codes)
  if(NOT codes STREQUAL "9" OR NOT last_error STREQUAL "")
    message(FATAL_ERROR "survey_pole_pole.dat through ${written}: array codes ${codes}, said: ${last_error}")
  endif()
endforeach()
file(READ ${DATA}/survey_pole_pole.dat exact)
string(REPLACE "Exact" "Approximate" approximate "${exact}")
file(WRITE ${OUT}/approx.dat "${approximate}")
convert(TRUE ${OUT}/approx.dat ${OUT}/approx.qkp)
if(NOT last_error MATCHES "approx.dat: line 9: the file's apparent resistivities were computed with the remote electrodes at infinity .*10.13 of the first data point gives U/I 1.6122")
  message(FATAL_ERROR "approx.dat: ${last_error}")
endif()
file(WRITE ${OUT}/mixed.q2d "c1 c2 p1 p2 res c1remote c2remote p1remote p2remote\n0 -25 1 60 1.5 0 1 0 1\n0 3 1 2 0.5 0 0 0 0\n")
convert(FALSE ${OUT}/mixed.q2d ${OUT}/mixed.dat)
if(EXISTS ${OUT}/mixed.dat OR NOT last_error MATCHES "it cannot mark the remote electrodes that stand off the line .x = -25, 60.; 1 of the 2 rows")
  message(FATAL_ERROR "mixed.q2d to mixed.dat: ${last_error}")
endif()
convert(TRUE ${OUT}/mixed.q2d ${OUT}/mixed.dat --answer yes)
string(REPLACE ",0.0\n" ",2.5\n" buried "${remotes}")
file(WRITE ${OUT}/pd.dat "pd\n1\n6\n${buried}1\n0\n0\n0 1 2 80\n")
convert(TRUE ${OUT}/pd.dat ${OUT}/pd.qkp)
if(NOT last_error MATCHES "pd.dat: line 6: the remote electrode C2: its Z location .2.5. takes no part in the geometric factor; it is taken on the surface")
  message(FATAL_ERROR "pd.dat: ${last_error}")
endif()
# Added to a dipole-dipole project, the rows of the pole-pole file keep their
# placement: array code 9 at the middle of C1 and P1, half their distance deep (C1 at
# 0, P1 at 1: x 0.5, 0.5 deep; C1 at 1, P1 at 2: x 1.5), not a four-electrode array
# over the remote electrodes. A ZUDe64 protocol takes the pole-dipole row whose C2
# stands off the line as its pole array (A = 0), and refuses the pole-pole rows,
# whose P2 does, naming the row and the electrode.
file(WRITE ${OUT}/dd.dat "dd\n1.00\n3\n3\n0\n0\n0 1 1 50\n1 1 1 51\n0 1 2 52\n0\n0\n0\n0\n")
convert(TRUE ${OUT}/dd.dat ${OUT}/dd.qkp)
convert(TRUE ${OUT}/pp.qkp ${OUT}/pp-added.qkp --base ${OUT}/dd.qkp --filter add)
file(STRINGS ${OUT}/pp-added.qkp lines REGEX "^\\* ")
set(placed "")
foreach(line IN LISTS lines)
  string(REPLACE " " ";" words "${line}")
  list(GET words 14 x)
  list(GET words 17 depth)
  list(GET words 21 code)
  list(APPEND placed "${code} ${x} ${depth}")
endforeach()
if(NOT placed MATCHES ";9 0\\.5000 0\\.5000;9 1\\.5000 0\\.5000$")
  message(FATAL_ERROR "pp.qkp added to dd.qkp: code, x and depth of the rows ${placed}")
endif()
convert(TRUE ${OUT}/pd.dat ${OUT}/pd.swi)
file(READ ${OUT}/pd.swi swi)
if(NOT swi MATCHES "# A B M N\r?\n1 0 1 2 3\r?\n$")
  message(FATAL_ERROR "pd.dat as a ZUDe64 protocol: ${swi}")
endif()
convert(FALSE ${OUT}/pp.dat ${OUT}/pp.swi)
if(EXISTS ${OUT}/pp.swi OR NOT last_error MATCHES
   "pp.swi: protocol row 1: its electrode N .number 61. is a remote electrode off the cable .x = 60., which the switch cannot switch")
  message(FATAL_ERROR "pp.dat as a ZUDe64 protocol: ${last_error}")
endif()
convert(FALSE ${DATA}/survey.qkp ${OUT}/i.qkp --base ${DATA}/survey.qkp --filter add --answer ten)
convert(FALSE ${DATA}/survey.q2d ${OUT}/j.xyz)
convert(FALSE ${DATA}/survey.q2d ${OUT}/k.qkp --mode 3 --filter 3)
convert(FALSE ${OUT}/missing.qkp ${OUT}/l.qkp)
convert(FALSE ${DATA}/survey.qkp)
convert(TRUE --help)

# Switch data: an RUD data file as a new data set and onto the rows of a protocol,
# ZIRE-24 data onto the rows of a protocol in the ZUDe64 mode. Values were added:
# the results differ from the protocol alone.
convert(TRUE ${DATA}/rud_data.txt ${OUT}/m.qkp --mode 0 --filter 4)
convert(TRUE ${DATA}/survey.q2d ${OUT}/n0.qkp --mode 0)
convert(TRUE ${DATA}/rud_data.txt ${OUT}/n.qkp --mode 0 --base ${DATA}/survey.q2d --filter 2)
convert(TRUE ${DATA}/survey.q2d ${OUT}/o0.qkp --mode 2)
convert(TRUE ${DATA}/zire24.txt ${OUT}/o.qkp --mode 2 --base ${DATA}/survey.q2d --filter 3)
foreach(pair "n0.qkp;n.qkp" "o0.qkp;o.qkp")
  list(GET pair 0 a)
  list(GET pair 1 b)
  file(READ ${OUT}/${a} ta HEX)
  file(READ ${OUT}/${b} tb HEX)
  if(ta STREQUAL tb)
    message(FATAL_ERROR "${b}: the data import added nothing")
  endif()
endforeach()
# A file that is no RUD data file is declined without a word and writes nothing.
convert(FALSE ${DATA}/survey.csv ${OUT}/q.qkp --mode 0 --filter 4)
if(EXISTS ${OUT}/q.qkp)
  message(FATAL_ERROR "a declined data import wrote its output")
endif()

# Data of the RUD switch keep the switch's electrode numbers, in both RUD modes, as
# a new data set whose line starts at electrode 5: in the project (each electrode's
# fifth number, its position the number times the spacing 5) and in the RUD protocol
# written from it once its rows are ticked.
set(records "5 6 7 8" "6 7 8 9" "5 8 6 7" "255 6 9 10")
set(text "ERA-VER-2 EMU001\r\n\r\n10.12.2026 14:05:33\r\n")
string(APPEND text "File  Line   Station   U[mV]     I      Metka     Frequency[Hz]  A  B  M  N\r\n \r\n")
set(station 0)
foreach(r IN LISTS records)
  math(EXPR station "${station} + 1")
  string(APPEND text "1 1 ${station} 12${station}.45 20.0 Method 3 4.88 ${r}\r\n")
endforeach()
file(WRITE ${OUT}/rud_first5.txt "${text}")
foreach(mode 0 1)
  convert(TRUE ${OUT}/rud_first5.txt ${OUT}/first5_${mode}.qkp --mode ${mode} --filter 4)
  file(STRINGS ${OUT}/first5_${mode}.qkp lines)
  set(electrodes "")
  set(ticked "")
  foreach(line IN LISTS lines)
    if(line MATCHES "#$")
      string(REGEX MATCHALL "[^ ]+" words "${line}")
      list(GET words 0 x)
      list(GET words 4 label)
      list(APPEND electrodes "${label} at ${x}")
    elseif(line MATCHES "^\\* ")
      string(REGEX MATCHALL "[^ ]+" words "${line}")
      list(REMOVE_AT words 18)
      list(INSERT words 18 1)
      list(JOIN words " " line)
    endif()
    string(APPEND ticked "${line}\r\n")
  endforeach()
  set(expected "5.00000000000000E+0000 at 2.50000000000000E+0001" "6.00000000000000E+0000 at 3.00000000000000E+0001"
      "7.00000000000000E+0000 at 3.50000000000000E+0001" "8.00000000000000E+0000 at 4.00000000000000E+0001"
      "9.00000000000000E+0000 at 4.50000000000000E+0001" "1.00000000000000E+0001 at 5.00000000000000E+0001")
  if(NOT electrodes STREQUAL expected)
    message(FATAL_ERROR "mode ${mode}: the data's electrodes are ${electrodes}, not 5..10 at 25..50")
  endif()
  file(WRITE ${OUT}/first5_${mode}_ticked.qkp "${ticked}")
  convert(TRUE ${OUT}/first5_${mode}_ticked.qkp ${OUT}/first5_${mode}.txt --mode ${mode})
  file(STRINGS ${OUT}/first5_${mode}.txt written)
  list(TRANSFORM written STRIP)
  list(SORT written)
  set(expected ${records})
  list(SORT expected)
  if(NOT written STREQUAL expected)
    message(FATAL_ERROR "mode ${mode}: the RUD protocol of the data holds ${written}, the switch's records ${expected}")
  endif()
endforeach()

# A record's measured current is kept where the records hold theirs, an absent
# electrode (255) among them: U/I = U mV / I mA (100 / 20 = 5, 50 / 20 = 2.5).
file(WRITE ${OUT}/rud_measured.txt "ERA-VER-2.10 rud\r\n\r\n10.12.2026 14:05:33\r\nFile Line Station\r\n \r\n"
     "1 1 1 100.00 20.0 Method 3 4.88 255 1 2 3\r\n1 1 2 50.00 20.0 Method 3 4.88 1 2 3 4\r\n")
convert(TRUE ${OUT}/rud_measured.txt ${OUT}/rud_measured.qkp --mode 0 --filter 2)
file(STRINGS ${OUT}/rud_measured.qkp lines REGEX "^\\* ")
set(ui "")
foreach(line IN LISTS lines)
  string(REGEX MATCHALL "[^ ]+" words "${line}")
  list(GET words 9 u)
  list(GET words 23 r)
  list(APPEND ui "${u}:${r}")
endforeach()
if(NOT ui STREQUAL "100:5;50:2.5000")
  message(FATAL_ERROR "U:U/I of the RUD data of 20 mA: ${ui}")
endif()

# The electrode spacing a RUD protocol is read with: 2 m places electrode 6 at 12 m,
# the default 5 m at 30 m; a number is needed.
foreach(case "2;1.20000000000000E+0001" "5;3.00000000000000E+0001" "2,5;1.50000000000000E+0001")
  list(GET case 0 spacing)
  list(GET case 1 x6)
  set(args --mode 0 --filter 3)
  if(NOT spacing STREQUAL "5")
    list(APPEND args --spacing ${spacing})
  endif()
  convert(TRUE ${DATA}/survey_rud.txt ${OUT}/spacing.qkp ${args})
  file(STRINGS ${OUT}/spacing.qkp lines REGEX "#$")
  set(found FALSE)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ ]+" words "${line}")
    list(GET words 0 x)
    list(GET words 4 label)
    if(label STREQUAL "6.00000000000000E+0000")
      set(found TRUE)
      if(NOT x STREQUAL x6)
        message(FATAL_ERROR "--spacing ${spacing}: electrode 6 at ${x}, not ${x6}")
      endif()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "--spacing ${spacing}: no electrode 6 in ${lines}")
  endif()
endforeach()
foreach(bad five 0 -2)
  execute_process(COMMAND ${TOOL} ${DATA}/survey_rud.txt ${OUT}/bad.qkp --mode 0 --filter 3 --spacing ${bad}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "--spacing needs a number above 0" OR EXISTS ${OUT}/bad.qkp)
    message(FATAL_ERROR "--spacing ${bad}: ${rc} ${err}")
  endif()
endforeach()

# A Res2dInv file leaves rows without U/I out only on a yes; by default nothing is
# written and the question is printed.
file(WRITE ${OUT}/no_ui.q2d "c1 c2 p1 p2 res\r\n0 5 10 15 10\r\n5 10 15 20 *\r\n10 15 20 25 12\r\n")
convert(FALSE ${OUT}/no_ui.q2d ${OUT}/no_ui.dat)
if(EXISTS ${OUT}/no_ui.dat OR NOT last_error MATCHES
   "The Res2dInv file: it holds measured rows only \\(with a U/I\\); 1 of the 3 rows has none; the first is protocol row 2")
  message(FATAL_ERROR "no_ui.q2d to no_ui.dat: ${last_error}")
endif()
convert(TRUE ${OUT}/no_ui.q2d ${OUT}/no_ui.dat --answer yes)
file(STRINGS ${OUT}/no_ui.dat written)
list(GET written 6 count)
if(NOT count STREQUAL "2")
  message(FATAL_ERROR "no_ui.dat holds ${count} rows: ${written}")
endif()

# The start-up state of the program: the relief extra line is "n" as in the
# program's files.
convert(TRUE ${DATA}/survey.swi ${OUT}/w.qkp --mode 2 --filter 2)
file(STRINGS ${OUT}/w.qkp project LIMIT_COUNT 1)
if(NOT project MATCHES "^2 7 0  n")
  message(FATAL_ERROR "unexpected project header: ${project}")
endif()

# Files that no reader can read as a survey: a message, exit status 1, no output.
string(ASCII 239 187 191 utf8)
# UTF-16 is told by its zero bytes (CMake strings hold none: printf writes them).
execute_process(COMMAND printf "\\377\\376c\\000\\n\\000" OUTPUT_FILE ${OUT}/utf16.q2d)
file(WRITE ${OUT}/prose.q2d "Dear colleague,\nthe data follow next week.\n")
file(WRITE ${OUT}/short.dat "t\n1\n1\n20\n0\n0\n0 1 100\n1 1 101\n")
file(WRITE ${OUT}/other.csv ",El-array,Spa.1,Spa.2,Rho ,M\n1,Pole-Pole,0,0.5,12.5,4.2\n")
foreach(pair "utf16.q2d;UTF-16" "prose.q2d;nothing to load"
             "short.dat;declares 20 data points, the file holds 2"
             "other.csv;found: El-array, Spa.1, Spa.2, Rho, M")
  list(GET pair 0 input)
  list(GET pair 1 expected)
  convert(FALSE ${OUT}/${input} ${OUT}/${input}.qkp)
  if(EXISTS ${OUT}/${input}.qkp OR NOT last_error MATCHES "${expected}")
    message(FATAL_ERROR "${input}: ${last_error}")
  endif()
endforeach()
# A UTF-8 byte-order mark changes nothing.
file(READ ${DATA}/survey.q2d q2d)
file(WRITE ${OUT}/bom.q2d "${utf8}${q2d}")
convert(TRUE ${OUT}/bom.q2d ${OUT}/bom.qkp --mode 0)
same(${DATA}/survey.qkp ${OUT}/bom.qkp)

# A name that is a pipe, or a link to a device, is no file to write: the readers'
# reason, exit status 1, and the pipe, the link and the device stay as they were.
convert(TRUE ${DATA}/survey.qkp ${OUT}/plain.dat)
execute_process(COMMAND mkfifo ${OUT}/pipe.qkp RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed: ${rc}")
endif()
file(CREATE_LINK /dev/null ${OUT}/null.dat SYMBOLIC)
foreach(target pipe.qkp null.dat)
  convert(FALSE ${DATA}/survey.qkp ${OUT}/${target})
  if(NOT last_error MATCHES "not a regular file|не обычный файл")
    message(FATAL_ERROR "${target}: ${last_error}")
  endif()
endforeach()
execute_process(COMMAND test -p ${OUT}/pipe.qkp RESULT_VARIABLE notPipe)
execute_process(COMMAND test -c ${OUT}/null.dat RESULT_VARIABLE notDevice)
if(NOT notPipe EQUAL 0 OR NOT notDevice EQUAL 0 OR NOT IS_SYMLINK ${OUT}/null.dat)
  message(FATAL_ERROR "a refused save replaced the pipe or the device")
endif()
file(GLOB left ${OUT}/.tarv-save-*)
if(left)
  message(FATAL_ERROR "temporary files left: ${left}")
endif()

# A file that cannot hold the survey is written only on a yes, and a file that would
# carry nothing is not written: the reason, exit status 1, no file. A 3-D grid's rows
# along y and a cross-hole survey's depths are no Res2dInv or 2-D IP file's; rows
# whose electrodes fall at one place in the file (K infinite or undefined there) are
# left out, and the question counts them and the rows the file would hold.
file(WRITE ${OUT}/grid.q3d "c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z ro_a\n"
     "0 5 10 15 0 0 0 0 0 0 0 0 50\n0 5 10 15 5 5 5 5 0 0 0 0 60\n"
     "0 0 0 0 0 5 10 15 0 0 0 0 70\n5 5 5 5 0 5 10 15 0 0 0 0 80\n"
     "0 5 10 15 0 5 10 15 0 0 0 0 90\n")
file(WRITE ${OUT}/holes.cht "c1x c2x p1x p2x c1z c2z p1z p2z ro_a\n"
     "0 0 10 10 1 2 1 2 80\n10 10 0 0 2 3 2 3 90\n* 0 * 10 * 2 * 3 100\n")
# Pole-dipole soundings of a 1-D file: one receiver off the line, one across it.
file(WRITE ${OUT}/sounding.q3d "c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z ro_a\n"
     "* 0 10 15 * 0 0 0 * 0 0 0 100\n* 0 15 20 * 0 0 0 * 0 0 0 110\n"
     "* 0 10 10 * 0 0 5 * 0 0 0 120\n* 0 10 15 * 0 3 3 * 0 0 0 130\n")
# input;output;placed otherwise;why;read back otherwise;left out (-: none);held
foreach(case "grid.q3d;grid.dat;3 of the 5 rows;off one line;1 row reads;2 rows are;3 of the 5"
             "grid.q3d;grid.ip2;3 of the 5 rows;off one line;1 row reads;2 rows are;3 of the 5"
             "holes.cht;holes.dat;3 of the 3 rows;below the surface;1 row reads;2 rows are;1 of the 3"
             "sounding.q3d;sounding.qlf;2 of the 4 rows;off one line;1 row reads;1 row is;3 of the 4")
  list(GET case 0 input)
  list(GET case 1 output)
  list(GET case 2 count)
  list(GET case 3 reason)
  list(GET case 4 moved)
  list(GET case 5 left)
  list(GET case 6 held)
  convert(FALSE ${OUT}/${input} ${OUT}/no-${output} --answer no)
  if(EXISTS ${OUT}/no-${output})
    message(FATAL_ERROR "${input} written to ${output} on a no: ${last_error}")
  endif()
  if(NOT last_error MATCHES "; ${count} to be written ha(s|ve) electrodes ${reason}[^;]*; the first is protocol row"
     OR NOT last_error MATCHES " ${moved} back from the file with another geometric factor K"
     OR NOT last_error MATCHES "The file would hold ${held} rows?\\. Write the file\\?.*-> no"
     OR NOT last_error MATCHES "nothing written to ")
    message(FATAL_ERROR "${input} to ${output}: ${last_error}")
  endif()
  if(left STREQUAL "-" AND last_error MATCHES "left out")
    message(FATAL_ERROR "${input} to ${output}: no row is left out: ${last_error}")
  elseif(NOT left STREQUAL "-" AND NOT last_error MATCHES " ${left} left out: at the places of (its|their) electrodes in the file K is infinite or undefined")
    message(FATAL_ERROR "${input} to ${output}: ${last_error}")
  endif()
  convert(TRUE ${OUT}/${input} ${OUT}/yes-${output} --answer yes)
  if(NOT EXISTS ${OUT}/yes-${output})
    message(FATAL_ERROR "${input} not written to ${output} on a yes: ${last_error}")
  endif()
  # The Res2dInv file counts its data lines: the rows held.
  string(REGEX MATCH "^[0-9]+" heldRows "${held}")
  if(output MATCHES "\\.dat$")
    file(STRINGS ${OUT}/yes-${output} dat)
    list(GET dat 6 points)
    if(NOT points EQUAL heldRows)
      message(FATAL_ERROR "${output}: ${points} data points, not the ${heldRows} held")
    endif()
  endif()
endforeach()
# Every file left out: nothing is asked, nothing written.
file(WRITE ${OUT}/pairs.cht "c1x c2x p1x p2x c1z c2z p1z p2z ro_a\n"
     "0 0 10 10 1 2 1 2 80\n10 10 0 0 2 3 2 3 90\n")
foreach(output pairs.dat pairs.ip2 pairs.qlf)
  convert(FALSE ${OUT}/pairs.cht ${OUT}/${output} --answer yes)
  if(EXISTS ${OUT}/${output} OR last_error MATCHES "-> yes"
     OR NOT last_error MATCHES "${output} was not written: .* K of each of its rows .2. is infinite or undefined")
    message(FATAL_ERROR "pairs.cht to ${output}: ${last_error}")
  endif()
endforeach()

# An IP survey with rows that have no chargeability, as a Res2dInv file: every line
# of it holds one, so the rows without are left out on a yes, and on a no (the
# default) nothing is written. Read back, each row holds the survey's values.
file(WRITE ${OUT}/unmeasured.q2d "c1 c2 p1 p2 res eta_a\n0 5 10 15 100 2.5\n5 10 15 20 50 *\n"
     "10 15 20 25 40 1.5\n15 20 25 30 30 *\n20 25 30 35 20 0.125\n")
convert(FALSE ${OUT}/unmeasured.q2d ${OUT}/unmeasured-no.dat)
if(EXISTS ${OUT}/unmeasured-no.dat OR NOT last_error MATCHES
   "The Res2dInv file: each of its lines holds a chargeability .eta., which an inversion takes as measured; 2 of the 5 rows to be written have none; the first is protocol row 2. Write the file without those rows .it would hold 3 of the 5 rows.\\? .No: nothing is written. -> no .the default.")
  message(FATAL_ERROR "unmeasured.q2d to a Res2dInv file without an answer: ${last_error}")
endif()
convert(TRUE ${OUT}/unmeasured.q2d ${OUT}/unmeasured.dat --answer yes)
file(STRINGS ${OUT}/unmeasured.dat dat)
list(SUBLIST dat 6 6 header)
list(SUBLIST dat 12 3 lines)
if(NOT header STREQUAL "3;1;1;Chargeability;mV/V;0.0,1.0"
   OR NOT lines STREQUAL "4 0 0  5 0  10 0  15 0  -100.0 25;4 10 0  15 0  20 0  25 0  -40.0 15;4 20 0  25 0  30 0  35 0  -20.0 1.250")
  message(FATAL_ERROR "unmeasured.dat: ${dat}")
endif()
# Read back: the rows kept, each with its U/I and chargeability (percent again).
convert(TRUE ${OUT}/unmeasured.dat ${OUT}/unmeasured-back.qkp)
file(STRINGS ${OUT}/unmeasured-back.qkp project)
set(values "")
foreach(line IN LISTS project)
  string(REPLACE " " ";" words "${line}")
  list(LENGTH words n)
  if(n EQUAL 70)
    list(GET words 23 ui)
    list(GET words 25 eta)
    list(APPEND values "${ui}/${eta}")
  endif()
endforeach()
if(NOT values STREQUAL "100/2.5000;40/1.5000;20/0.1250")
  message(FATAL_ERROR "unmeasured.dat reads back as ${values}")
endif()

# Every question the converter meets is answered as the window's buttons answer it:
# yes and no in any letter case; a question without an answer takes the window's
# default button (No to a file that cannot hold the survey's geometry or leaves out
# rows without a chargeability, Yes to the others: to add to a file that is there,
# to go on with another count of records); any other answer is a usage error (exit
# status 2) that writes nothing.
convert(TRUE ${DATA}/survey.qkp ${OUT}/fresh.q2d)
file(READ ${OUT}/fresh.q2d fresh HEX)
# The file there: the header of the survey's columns, so that its rows may be added.
set(prior_text "c1 c2 p1 p2 c1z c2z p1z p2z  res  weight eta_a\r\n")
foreach(answer "" yes YES Yes no NO No nein)
  if(answer STREQUAL "")
    set(given "")
    set(tag default)
  else()
    set(given --answer ${answer})
    set(tag ${answer})
  endif()
  foreach(question geometry chargeability exists count)
    string(TOLOWER "${answer}" word)
    set(target ${OUT}/answer-${question}-${tag})
    if(question STREQUAL "geometry")
      set(target ${target}.dat)
      set(args ${OUT}/grid.q3d ${target} ${given})
      set(by_default no)
    elseif(question STREQUAL "chargeability")
      set(target ${target}.dat)
      set(args ${OUT}/unmeasured.q2d ${target} ${given})
      set(by_default no)
    elseif(question STREQUAL "exists")
      set(target ${target}.q2d)
      file(WRITE ${target} "${prior_text}")
      file(READ ${target} prior_hex HEX)
      set(args ${DATA}/survey.qkp ${target} --answer 0 ${given})
      set(by_default yes)
    else()
      set(target ${target}.qkp)
      set(args ${DATA}/rud_data.txt ${target} --mode 0 --base ${DATA}/survey.q2d --filter 2 ${given})
      set(by_default yes)
    endif()
    if(word STREQUAL "")
      set(word ${by_default})
      set(taken "-> ${by_default} \\(the default\\)")
    else()
      set(taken "-> ${word}")
    endif()
    execute_process(COMMAND ${TOOL} ${args} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    set(what "${question} question, answer '${answer}'")
    if(NOT word MATCHES "^(yes|no)$")
      if(NOT rc EQUAL 2 OR NOT err MATCHES "--answer ${answer} to a question: yes or no is needed")
        message(FATAL_ERROR "${what}: exit ${rc}, not a usage error: ${err}")
      endif()
      if(question STREQUAL "exists")
        file(READ ${target} kept HEX)
        if(NOT kept STREQUAL prior_hex)
          message(FATAL_ERROR "${what}: the file there was changed")
        endif()
      elseif(EXISTS ${target})
        message(FATAL_ERROR "${what}: written")
      endif()
      continue()
    endif()
    if(NOT err MATCHES "${taken}")
      message(FATAL_ERROR "${what}: not taken as '${taken}': ${err}")
    endif()
    if(question STREQUAL "exists")
      # Yes adds the rows to the file; No replaces it with the file written afresh.
      file(READ ${target} written HEX)
      file(READ ${target} text)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what}: exit ${rc}: ${err}")
      elseif(word STREQUAL "yes")
        # The header there, once, and rows after it.
        string(FIND "${written}" "${prior_hex}" first)
        string(FIND "${written}" "${prior_hex}" last REVERSE)
        string(LENGTH "${written}" size)
        string(LENGTH "${prior_hex}" prior_size)
        if(NOT first EQUAL 0 OR NOT last EQUAL 0 OR NOT size GREATER prior_size)
          message(FATAL_ERROR "${what}: the rows were not added to the file there: ${text}")
        endif()
      elseif(NOT written STREQUAL fresh)
        message(FATAL_ERROR "${what}: the file there was not replaced")
      endif()
    elseif(word STREQUAL "yes")
      if(NOT rc EQUAL 0 OR NOT EXISTS ${target})
        message(FATAL_ERROR "${what}: not written (exit ${rc}): ${err}")
      endif()
    elseif(rc EQUAL 0 OR EXISTS ${target})
      message(FATAL_ERROR "${what}: written (exit ${rc}): ${err}")
    endif()
  endforeach()
endforeach()
# --help says which default each question takes.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help)
string(REGEX REPLACE "[ \n]+" " " help "${help}")
if(NOT help MATCHES "without an answer takes the default button the window gives it: No to writing a file that cannot hold the survey's geometry and to leaving rows without U/I or without a chargeability out of a Res2dInv file, and to replacing an inversion text that is there already whose columns cannot take the rows .asked instead of whether to append: chargeabilities it has no column for, say.; Yes to the others"
   OR NOT help MATCHES "--spacing S the electrode spacing in m .* Default 5, as the window's"
   OR NOT help MATCHES "append to an inversion text \\(.q2d, .q3d, .cht\\) that is there already \\(the rows are appended, in its own columns\\)"
   OR NOT help MATCHES "no to appending to an inversion text that is there already writes the file anew in its place, as the window does, and exits with 0")
  message(FATAL_ERROR "--help: ${help}")
endif()

# Rows are appended to an inversion text in its own columns: a survey without
# chargeabilities meets a file with their column, so the question whether to replace
# it comes instead, whose default No writes nothing; yes replaces it. The same
# survey is appended (the default Yes) under its own columns, and both read back.
file(WRITE ${OUT}/ip.q2d "c1 c2 p1 p2 res eta_a\n0 5 10 15 2 1\n")
convert(TRUE ${OUT}/ip.q2d ${OUT}/append.q2d)
file(READ ${OUT}/append.q2d with_ip)
convert(FALSE ${DATA}/survey_wenner.dat ${OUT}/append.q2d)
file(READ ${OUT}/append.q2d after)
if(NOT after STREQUAL with_ip OR NOT last_error MATCHES
   "The file append.q2d is there already, but the rows to be written cannot be added to it in its own columns: it has a column of chargeabilities .eta_a., and the rows to be written have none. Replace the file. .No: nothing is written. -> no .the default.")
  message(FATAL_ERROR "survey_wenner.dat appended to append.q2d: ${last_error}")
endif()
convert(TRUE ${DATA}/survey_wenner.dat ${OUT}/append.q2d --answer 0 --answer yes)
convert(TRUE ${DATA}/survey_wenner.dat ${OUT}/append.q2d)
convert(TRUE ${OUT}/append.q2d ${OUT}/append.qkp)
file(STRINGS ${OUT}/append.q2d header REGEX "weight")
file(STRINGS ${OUT}/append.qkp rows REGEX "^\\* ")
list(LENGTH header headers)
list(LENGTH rows count)
if(NOT headers EQUAL 1 OR NOT count EQUAL 16)
  message(FATAL_ERROR "survey_wenner.dat twice in append.q2d: ${headers} header lines, ${count} rows read back")
endif()

# A plan with no measured row, and a measured survey with no row ticked for
# measuring as a Brelvane protocol; the file already there stays as it was.
file(WRITE ${OUT}/plan.q2d "c1 c2 p1 p2\n0 5 10 15\n5 10 15 20\n")
foreach(case "plan.q2d;plan.dat;3;no row holds a measured value"
             "plan.q2d;plan.ip2;3;no row holds a measured value"
             "plan.q2d;plan.qlf;3;holds a measured apparent resistivity: no TarvIP1d file"
             "${DATA}/survey.qkp;survey.txt;0;no row is selected for measuring")
  list(GET case 0 input)
  list(GET case 1 output)
  list(GET case 2 mode)
  list(GET case 3 reason)
  if(NOT IS_ABSOLUTE ${input})
    set(input ${OUT}/${input})
  endif()
  file(WRITE ${OUT}/${output} "there before\n")
  convert(FALSE ${input} ${OUT}/${output} --mode ${mode})
  file(READ ${OUT}/${output} kept)
  if(NOT kept STREQUAL "there before\n" OR NOT last_error MATCHES "${reason}")
    message(FATAL_ERROR "${output}: ${last_error}")
  endif()
endforeach()

# A file larger than the memory there is (sparse: it takes no room on the disk), of
# every extension the open takes and by every filter that reads one: the reader's
# message, exit status 1 (not an abort), nothing written.
# Every way into a reader: the extension, then the converter's options, by "|".
set(readers ".qkp" ".q2d" ".q3d" ".cht" ".csv" ".txt" ".dat" ".ip2" ".lvl"
            ".txt|--mode|0|--filter|2" ".txt|--mode|0|--filter|3" ".txt|--mode|1|--filter|4"
            ".swi|--mode|2|--filter|2" ".txt|--mode|2|--base|${DATA}/survey.q2d|--filter|3"
            ".qkp|--base|${DATA}/survey.qkp|--filter|add|--answer|0"
            ".qkp|--base|${DATA}/survey.qkp|--filter|second-set")
# Its first line one that the reader's look passes on, then blank lines past the head
# a look takes (zeros there would be refused as no line of any file): a header of
# names for the readers that take one, the first lines of their own kinds for those
# that refuse a header of names.
string(REPEAT "\r\n" 140000 blank)
string(ASCII 204 221 208 200 meri)
function(first_lines way out)
  set(line "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M c1 c2 p1 p2\r\n")
  if(way MATCHES "^\\.qkp")
    set(line "0 3 0  n\r\n0\r\n0\r\n0\r\n")
  elseif(way MATCHES "--filter\\|2$" AND way MATCHES "--mode\\|0")
    set(line "Brelvane\r\n")
  elseif(way MATCHES "--filter\\|4$")
    set(line "Brelvane\r\n")
  elseif(way MATCHES "--filter\\|3$" AND way MATCHES "--mode\\|0")
    set(line "1 2 3 4 \r\n")
  elseif(way MATCHES "^\\.swi")
    set(line "# X Y Z\r\n")
  elseif(way MATCHES "--filter\\|3$")
    set(line "${meri}-24\r\n")
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()
foreach(way IN LISTS readers)
  string(REPLACE "|" ";" case "${way}")
  list(POP_FRONT case extension)
  first_lines("${way}" line)
  file(WRITE ${OUT}/huge${extension} "${line}${blank}")
  execute_process(COMMAND truncate -s 1T ${OUT}/huge${extension} RESULT_VARIABLE made)
  if(made EQUAL 0)
    execute_process(COMMAND ${TOOL} ${OUT}/huge${extension} ${OUT}/from-huge.qkp ${case}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc STREQUAL "1" OR EXISTS ${OUT}/from-huge.qkp
       OR NOT err MATCHES "huge\\${extension}: the file is too large: there is not enough memory to load it")
      message(FATAL_ERROR "huge${extension} ${case}: exit ${rc}: ${err}")
    endif()
  endif()
  file(REMOVE ${OUT}/huge${extension})
endforeach()

# A wrong file is refused at its first lines, read no further: 3 GB of zero bytes
# (sparse) by a converter whose address space holds a small part of them, and an
# empty file or one of blank lines as empty.
execute_process(COMMAND truncate -s 3G ${OUT}/zeros.qkp RESULT_VARIABLE made)
file(WRITE ${OUT}/empty.qkp "")
file(WRITE ${OUT}/blank.qkp " \r\n\t\n\r\n")
# The sanitizers map more address space than any useful limit: there the refusal
# and its message are checked without it.
if(SANITIZED)
  set(limit "")
else()
  set(limit "ulimit -v 262144 && ")
endif()
foreach(name zeros empty blank)
  if(name STREQUAL "zeros")
    if(NOT made EQUAL 0)
      continue()
    endif()
    set(said "the file holds no text, only zero bytes \\(more than 262144 of them\\)")
  else()
    set(said "the file is empty")
  endif()
  foreach(way IN LISTS readers)
    string(REPLACE "|" ";" case "${way}")
    list(POP_FRONT case extension)
    file(RENAME ${OUT}/${name}.qkp ${OUT}/${name}${extension})
    execute_process(COMMAND sh -c "${limit}exec \"$0\" \"$@\""
                            ${TOOL} ${OUT}/${name}${extension} ${OUT}/from-${name}.qkp ${case}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    file(RENAME ${OUT}/${name}${extension} ${OUT}/${name}.qkp)
    string(REPLACE "." "\\." pattern "${name}${extension}: ${said}")
    if(NOT rc STREQUAL "1" OR EXISTS ${OUT}/from-${name}.qkp OR NOT err MATCHES "${pattern}")
      message(FATAL_ERROR "${name}${extension} ${case}: exit ${rc}: ${err}")
    endif()
  endforeach()
endforeach()
file(REMOVE ${OUT}/zeros.qkp ${OUT}/empty.qkp ${OUT}/blank.qkp)

# A long file of another kind (a gigabyte of "12.5 101.3" lines) by each reader that
# tells its kind by its first lines: refused there with the reason (a ";" of it is
# matched by any character: it would split the list), by a converter
# whose address space holds a small part of it, exit status 1, nothing written; not
# "cancelled". ZIRE-24 data without the rows they complete are not read at all.
execute_process(COMMAND sh -c "yes '12.5 101.3' | head -c 1073741824 > \"$0\"" ${OUT}/lines.txt
                RESULT_VARIABLE made)
set(first_lines_ways
    ".qkp@line 1: the header line needs three numbers, found \"12.5 101.3\""
    ".txt|--mode|0|--filter|2@line 1: expected the switch's identification, a line holding \"brelvane\" or \"era\", found \"12.5 101.3\""
    ".txt|--mode|0|--filter|3@expected lines of four electrode numbers A B M N, found none in [0-9]+ lines. the first: \"12.5 101.3\""
    ".txt|--mode|1|--filter|4@line 1: expected the switch's identification, a line holding \"brelvane\" or \"era\", found \"12.5 101.3\""
    ".swi|--mode|2|--filter|2@expected the line \"# X Y Z\" ahead of the electrodes, found none in [0-9]+ lines. the first: \"12.5 101.3\""
    ".txt|--mode|2|--base|${DATA}/survey.q2d|--filter|3@line 1: expected the title of a Mary-24 data file, a line holding \"МЭРИ\", found \"12.5 101.3\""
    ".txt|--mode|2|--filter|3@Nothing was imported from the file lines.txt: Mary-24 data complete the rows of the protocol open, and it has none. open or make the protocol first."
    ".qkp|--base|${DATA}/survey.qkp|--filter|add|--answer|0@line 2: a count \\(a whole number\\) is expected, found \"12.5 101.3\""
    ".qkp|--base|${DATA}/survey.qkp|--filter|second-set@line 2: a count \\(a whole number\\) is expected, found \"12.5 101.3\"")
if(made EQUAL 0)
  foreach(way IN LISTS first_lines_ways)
    string(REPLACE "@" ";" parts "${way}")
    list(GET parts 0 how)
    list(GET parts 1 said)
    string(REPLACE "|" ";" case "${how}")
    list(POP_FRONT case extension)
    file(RENAME ${OUT}/lines.txt ${OUT}/lines${extension})
    execute_process(COMMAND sh -c "${limit}exec \"$0\" \"$@\""
                            ${TOOL} ${OUT}/lines${extension} ${OUT}/from-lines.qkp ${case}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    file(RENAME ${OUT}/lines${extension} ${OUT}/lines.txt)
    if(NOT rc STREQUAL "1" OR EXISTS ${OUT}/from-lines.qkp OR NOT err MATCHES "${said}" OR err MATCHES "cancelled")
      message(FATAL_ERROR "lines${extension} ${case}: exit ${rc}: ${err}")
    endif()
  endforeach()
endif()
file(REMOVE ${OUT}/lines.txt)
