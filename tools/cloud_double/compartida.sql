-- Remote tables of the shared report library, in column order.
CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, password VARCHAR(255) NOT NULL DEFAULT '', Empresa VARCHAR(255) NOT NULL DEFAULT '');

CREATE TABLE reportes (id_cli INT NOT NULL, id INT, Nombre VARCHAR(255), Icono VARCHAR(50), Hijo VARCHAR(50), KEY (id_cli, id));
CREATE TABLE detalle_reporte (id_cli INT NOT NULL, id INT, opcion INT, Nombre TEXT, SQLdb TEXT, Filtro1 TEXT, Tipo1 TEXT, reemplazo1 TEXT, SQL1 TEXT, Filtro2 TEXT, Tipo2 TEXT, reemplazo2 TEXT, SQL2 TEXT, Filtro3 TEXT, Tipo3 TEXT, reemplazo3 TEXT, SQL3 TEXT, Filtro4 TEXT, Tipo4 TEXT, reemplazo4 TEXT, SQL4 TEXT, Filtro5 TEXT, Tipo5 TEXT, reemplazo5 TEXT, SQL5 TEXT, Filtro6 TEXT, Tipo6 TEXT, reemplazo6 TEXT, SQL6 TEXT, Filtro7 TEXT, Tipo7 TEXT, reemplazo7 TEXT, SQL7 TEXT, Filtro8 TEXT, Tipo8 TEXT, reemplazo8 TEXT, SQL8 TEXT, Filtro9 TEXT, Tipo9 TEXT, reemplazo9 TEXT, SQL9 TEXT, Filtro10 TEXT, Tipo10 TEXT, reemplazo10 TEXT, SQL10 TEXT, subsqldb TEXT, KEY (id_cli, id));
CREATE TABLE detalle_reporte_agrupa (id_cli INT NOT NULL, id INT, opcion INT, campo TEXT, operacion TEXT, KEY (id_cli, id));
CREATE TABLE detalle_reporte_grafico (id_cli INT NOT NULL, id INT, opcion INT, tipo_grafico TEXT, eje TEXT, campo TEXT, KEY (id_cli, id));
CREATE TABLE detalle_reporte_totaliza (id_cli INT NOT NULL, id INT, opcion INT, id_campo TEXT, campo TEXT, operacion TEXT, KEY (id_cli, id));
