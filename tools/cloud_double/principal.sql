-- Remote tables of the main endpoint, in the column order the clients rely on
-- (ODBC readers take columns by position). One statement per ";"-ended line group.
CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, password VARCHAR(255) NOT NULL DEFAULT '', Empresa VARCHAR(255) NOT NULL DEFAULT '');

CREATE TABLE prg_viajes_feed (cliente INT NOT NULL, id INT, fecha DATE, turno INT, id_receta INT, id_operario INT, tot_carga DOUBLE, orden INT, recal INT, hora VARCHAR(8), escenario VARCHAR(255), id_pres INT, KEY (cliente));
CREATE TABLE prg_descarga_feed (cliente INT NOT NULL, id_viaje INT, fecha DATE, turno INT, id_rodeo VARCHAR(50), porcentaje DOUBLE, kilos DOUBLE, orden INT, KEY (cliente));
CREATE TABLE operarios_viajes_feed (cliente INT NOT NULL, id_operario INT, id_viaje INT, KEY (cliente));
CREATE TABLE sobrantes (cliente INT NOT NULL, id_viaje INT, id_sob INT, porc DOUBLE, KEY (cliente));
CREATE TABLE rodeos_feed (cliente INT NOT NULL, id VARCHAR(50), descripcion VARCHAR(255), cabezas INT, kg_cab DOUBLE, actividad INT, rfid VARCHAR(255), KEY (cliente));
CREATE TABLE actividades (Cliente INT NOT NULL, Id INT, Descripcion VARCHAR(255), KEY (Cliente));
CREATE TABLE recetas_feed (cliente INT NOT NULL, id INT, nombre VARCHAR(255), ms DOUBLE, KEY (cliente));
CREATE TABLE detalle_receta_feed (cliente INT NOT NULL, id_receta INT, id_alimentos INT, alimento VARCHAR(255), porcentaje DOUBLE, orden INT, KEY (cliente));
CREATE TABLE operarios (Cliente INT NOT NULL, Id INT, Nick VARCHAR(255), Clave VARCHAR(255), Nom_Ape VARCHAR(255), KEY (Cliente));
CREATE TABLE alimentos (Cliente INT NOT NULL, Id INT, Descripcion VARCHAR(255), ms DOUBLE, precio DOUBLE, KEY (Cliente));
CREATE TABLE concentrados (cliente INT NOT NULL, id INT, descripcion VARCHAR(255), mezcla INT, id_pres INT, KEY (cliente));
CREATE TABLE detalle_concentrado (cliente INT NOT NULL, id_con INT, id_alim INT, alim VARCHAR(255), porc DOUBLE, orden INT, KEY (cliente));
CREATE TABLE opciones_ignorar (cliente INT NOT NULL, id_opcion INT, descripcion VARCHAR(255), KEY (cliente));
CREATE TABLE escenarios (cliente INT NOT NULL, id INT, descripcion VARCHAR(255), KEY (cliente));
CREATE TABLE lectura_comederos (cliente INT NOT NULL, id_rodeo VARCHAR(50), escenario INT, kg_cab DOUBLE, porc DOUBLE, KEY (cliente));

CREATE TABLE lectura_viajes_feed (cliente INT NOT NULL, id_viaje INT NOT NULL AUTO_INCREMENT PRIMARY KEY, turno VARCHAR(255), id_receta INT, des_receta VARCHAR(255), fecha DATE, cab_tot INT, kg_tot_sug DOUBLE, kg_tot_real DOUBLE, id_prg INT, mixer VARCHAR(255), id_pres VARCHAR(50), KEY (cliente));
CREATE TABLE lectura_carga_feed (id_viaje INT NOT NULL, id_alim INT, des_alim VARCHAR(255), porc DOUBLE, kg_sug DOUBLE, kg_real DOUBLE, hora TIME, operario INT, id_tablet VARCHAR(255), nom_tablet VARCHAR(255), suceso VARCHAR(10), KEY (id_viaje));
CREATE TABLE lectura_descarga_feed (id_viaje INT NOT NULL, id_rodeo INT, nom_rodeo VARCHAR(255), cabezas INT, porc DOUBLE, kg_cab DOUBLE, kg_sug DOUBLE, kg_real DOUBLE, hora TIME, operario INT, id_tablet VARCHAR(255), nom_tablet VARCHAR(255), categoria INT, actividad INT, gps VARCHAR(255), suceso VARCHAR(10), ignora VARCHAR(255), corral VARCHAR(255), KEY (id_viaje));
CREATE TABLE lectura_carga_tracker (cliente INT NOT NULL, fecha VARCHAR(8), hora VARCHAR(8), KEY (cliente));

CREATE TABLE mixers (cliente INT NOT NULL, dir_caja VARCHAR(255), nombre VARCHAR(255), calibracion DOUBLE, pesocon INT, tara INT, defecto INT, KEY (cliente));

CREATE TABLE inf_recorrida (cli INT NOT NULL, `dueño` VARCHAR(255), corral VARCHAR(255), tropa VARCHAR(255), categoria VARCHAR(255), fecha_ingreso DATE, cabezas DOUBLE, muertes DOUBLE, kg_Ingreso DOUBLE, dias DOUBLE, engorde_diario DOUBLE, peso_actual DOUBLE, kg_ganados DOUBLE, kg_totales DOUBLE, mortandad DOUBLE, tc_ayer DOUBLE, tc_ayer_cab DOUBLE, pv_tc DOUBLE, ms_cab_ayer DOUBLE, pv_ms DOUBLE, consumo_esperado DOUBLE, dif_cons_teorico DOUBLE, conversion DOUBLE, dieta VARCHAR(255), ms_dieta DOUBLE, lectura DOUBLE, tc_hoy DOUBLE, ultima_pesada VARCHAR(50), fecha_up DATE, KEY (cli));
